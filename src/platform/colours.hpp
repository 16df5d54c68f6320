// The game's colours, one named table for every layer (&hAARRGGBB, opaque).
#pragma once

#include "platform/graphics.hpp"

namespace platform {

inline constexpr Colour Black = 0xFF000000;
inline constexpr Colour White = 0xFFFFFFFF;
inline constexpr Colour Amber = 0xFFFFC800;          // titles, questions, "Click to continue!", the selection
inline constexpr Colour Green = 0xFF00C800;          // headings, right answers, access granted
inline constexpr Colour Red = 0xFFC80000;            // wrong answers, access denied
inline constexpr Colour FrameRed = 0xFFFF0000;       // panel frames and rules, the HUD's frame
inline constexpr Colour SkyBlue = 0xFF00C8FF;        // enabled buttons
inline constexpr Colour DarkGrey = 0xFF404040;       // disabled buttons
inline constexpr Colour Grey = 0xFF646464;           // terminal questions not yet reached
inline constexpr Colour PipGrey = 0xFF323232;        // the HUD's empty pips
inline constexpr Colour Yellow = 0xFFFFFF00;         // the title's slow stars
inline constexpr Colour DieLight = 0xFFCBDBFC;       // the guided die's lit edges,
inline constexpr Colour DieShade = 0xFF9BADB7;       // its shaded edges
inline constexpr Colour DieInk = 0xFF222034;         // and its outline and pips (its face is White)
inline constexpr Colour UnloadedGreen = 0xFF64FF64;  // every picture before its file loads

}  // namespace platform
