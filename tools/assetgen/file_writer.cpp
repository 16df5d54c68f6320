/*
 * Makes the parent folder, then replaces the file in one binary write; a folder that cannot be
 * made shows up as a failed stream.
 */
#include "file_writer.hpp"

#include <fstream>

namespace assetgen {

bool write_file(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(stream);
}

}  // namespace assetgen
