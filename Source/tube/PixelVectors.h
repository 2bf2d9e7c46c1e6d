#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// Small helpers for per-pixel colour maths in vectors of four lanes, written with the
// compiler's portable vector extensions (GCC and Clang, on x86 and ARM alike).
namespace pixelvectors
{
using Float4 = float __attribute__ ((vector_size (16)));
using Int4 = std::int32_t __attribute__ ((vector_size (16)));

/** The four bytes of an ARGB pixel as floats, in memory order: blue, green, red, alpha. */
inline Float4 bytesOf (juce::uint32 pixel)
{
    const Int4 shifts = { 0, 8, 16, 24 };
    const auto p = (std::int32_t) pixel;
    return __builtin_convertvector ((Int4 { p, p, p, p } >> shifts) & 0xff, Float4);
}

/** Each lane truncated to an integer, then negative to 0 and above 255 to 255 (the
    values must be far from overflowing an int). */
inline Int4 toBytes (Float4 v)
{
    auto i = __builtin_convertvector (v, Int4);
    i &= ~(i < 0);
    const auto high = i > 255;
    return (i & ~high) | (255 & high);
}

/** Blue, green and red lanes packed into an opaque ARGB pixel. */
inline juce::uint32 opaquePixel (Int4 bgr)
{
    return 0xff000000u | ((juce::uint32) bgr[2] << 16) | ((juce::uint32) bgr[1] << 8) | (juce::uint32) bgr[0];
}
} // namespace pixelvectors
