// Marks an English text kept in a table here and shown, translated, where it is drawn: the
// template's maker (scripts/po-template) finds it by the mark, and the mark changes nothing.
#pragma once

namespace formats {

consteval const char* N_(const char* english) { return english; }

}  // namespace formats
