// Colours as people with colour-blind vision see them, and how far apart two colours look: the
// checks of colour standing alone for a meaning.
#pragma once

#include <cstdint>
#include <string_view>

namespace support {

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
inline constexpr Vision AllVisions[] = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia};
std::string_view vision_name(Vision vision);

// An sRGB colour (0xAARRGGBB; alpha ignored) as seen with the vision, by the simulation of
// Machado, Oliveira and Fernandes, "A Physiologically-based Model for Simulation of Color Vision
// Deficiency" (IEEE TVCG 15(6), 2009), at severity 1.0, applied to linear RGB.
std::uint32_t simulate(std::uint32_t colour, Vision vision);

struct Lab {
    double l, a, b;
};
// CIE L*a*b* of an sRGB colour (D65 white).
Lab lab_of(std::uint32_t colour);
// The CIEDE2000 colour difference (Sharma, Wu and Dalal's formulation, 2005).
double ciede2000(const Lab& first, const Lab& second);
// How far apart the two colours look with the vision, in CIEDE2000.
double seen_difference(std::uint32_t first, std::uint32_t second, Vision vision);

}  // namespace support
