// Feeds arbitrary bytes to the BMP reader; a decoded picture must be whole and of the size it says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/bmp.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Image image{1, 1, {0xFF64FF64}};
    if (platform::decode_bmp(data, size, image)) {
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() != std::size_t(image.width) * std::size_t(image.height)) {
            std::abort();
        }
    } else if (image.width != 1 || image.height != 1 || image.pixels.size() != 1 || image.pixels[0] != 0xFF64FF64) {
        std::abort();  // a refused file must leave the picture as it was
    }
    return 0;
}
