// Feeds arbitrary bytes to the BMP reader with the largest bound the game's loader gives (four
// screens of pixels): a decoded picture must be whole, of the size it says and within the bound,
// and a refused one (whatever size it claims) must leave the picture as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formats/bmp.hpp"

namespace {
constexpr std::int64_t MostPixels = 4 * 640 * 480;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    formats::Image image{1, 1, {0xFF64FF64}};
    if (formats::decode_bmp(data, size, image, MostPixels)) {
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) ||
            std::int64_t(image.pixels.size()) > MostPixels) {
            std::abort();
        }
        std::int64_t width = 0, height = 0;
        if (!formats::bmp_declared_size(data, size, width, height) || width != image.width || height != image.height)
            std::abort();  // the size a header declares is the size decoded
    } else if (image.width != 1 || image.height != 1 || image.pixels.size() != 1 || image.pixels[0] != 0xFF64FF64) {
        std::abort();  // a refused file must leave the picture as it was
    }
    return 0;
}
