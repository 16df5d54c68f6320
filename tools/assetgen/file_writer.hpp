// Writing one of the data tree's files whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace assetgen {

// Writes the bytes as the file, making its folder first; false when it cannot be written.
bool write_file(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

}  // namespace assetgen
