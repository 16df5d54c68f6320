// The Unicode tables behind formats/unicode, generated into unicode_tables.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace formats::unicode_tables {

struct Decomposition {
    char32_t composite, first, second;
};
struct Composition {
    char32_t first, second, composite;
};
struct FoldRun {
    char32_t first, last;
    std::int32_t delta;
    std::uint8_t stride;
};

extern const std::uint32_t ClassStarts[];
extern const std::size_t ClassStartCount;
extern const std::uint32_t CombiningStarts[];
extern const std::size_t CombiningStartCount;
extern const Decomposition Decompositions[];
extern const std::size_t DecompositionCount;
extern const Composition Compositions[];
extern const std::size_t CompositionCount;
extern const FoldRun FoldRuns[];
extern const std::size_t FoldRunCount;

}  // namespace formats::unicode_tables
