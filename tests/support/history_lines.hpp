// History lines made by hand for tests, with a checksum worked bit by bit apart from the game's
// table: the line a later game (or an older one) would write.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace support {

inline std::string with_sum(const std::string& body) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char byte : body) {
        c ^= byte;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    char sum[16];
    std::snprintf(sum, sizeof sum, "\t%08x\n", c ^ 0xFFFFFFFFu);
    return body + sum;
}

}  // namespace support
