// A picture encoded by the shared PNG encoder and written whole.
#include "png_writer.hpp"

#include "file_writer.hpp"
#include "png_file.hpp"

namespace assetgen {

bool write_png(const std::filesystem::path& file, int width, int height, const std::vector<std::uint32_t>& pixels,
               bool keep_alpha) {
    const std::vector<std::uint8_t> bytes = png::encode({width, height, pixels}, keep_alpha);
    return !bytes.empty() && write_file(file, bytes);
}

}  // namespace assetgen
