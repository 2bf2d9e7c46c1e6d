#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

// Small helpers for per-pixel colour maths in vectors of four lanes, written with the
// compiler's portable vector extensions (GCC and Clang, on x86 and ARM alike).
namespace pixelvectors
{
using Float4 = float __attribute__ ((vector_size (16)));
using Int4 = std::int32_t __attribute__ ((vector_size (16)));
using Short8 = std::uint16_t __attribute__ ((vector_size (16)));
using Byte16 = std::uint8_t __attribute__ ((vector_size (16)));

/** The high 16 bits of each lane's 32-bit product. */
inline Short8 mulHigh (Short8 a, Short8 b)
{
#if defined(__SSE2__)
    return (Short8) _mm_mulhi_epu16 ((__m128i) a, (__m128i) b);
#else
    using Wide8 = std::uint32_t __attribute__ ((vector_size (32)));
    return __builtin_convertvector ((__builtin_convertvector (a, Wide8) * __builtin_convertvector (b, Wide8)) >> 16, Short8);
#endif
}

/** Eight lanes from two groups of four, each value below 32768. */
inline Short8 narrow (Int4 low, Int4 high)
{
#if defined(__SSE2__)
    return (Short8) _mm_packs_epi32 ((__m128i) low, (__m128i) high);
#else
    return __builtin_shufflevector ((Short8) low, (Short8) high, 0, 2, 4, 6, 8, 10, 12, 14);
#endif
}

/** Adds each byte of `amount` to the 16 bytes at `bytes` (which need no alignment),
    saturating at 255. */
inline void addSaturatingAt (void* bytes, Byte16 amount)
{
#if defined(__SSE2__)
    auto* p = static_cast<__m128i*> (bytes);
    _mm_storeu_si128 (p, _mm_adds_epu8 (_mm_loadu_si128 (p), (__m128i) amount));
#else
    Byte16 under;
    std::memcpy (&under, bytes, sizeof under);
    const Byte16 sum = under + amount;
    const Byte16 result = sum < under ? Byte16 {} + 255 : sum; // a smaller sum has wrapped round
    std::memcpy (bytes, &result, sizeof result);
#endif
}

/** The sums of 16 bytes at a and at b, each at most 255, into out. */
inline void addSaturating (const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out)
{
#if defined(__SSE2__)
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (out), _mm_adds_epu8 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (a)),
                                                                      _mm_loadu_si128 (reinterpret_cast<const __m128i*> (b))));
#else
    for (int i = 0; i < 16; ++i)
        out[i] = (std::uint8_t) std::min (255, (int) a[i] + (int) b[i]);
#endif
}

/** Eight opaque pixels from their blue, green and red levels (each below 32768), every
    level above 255 taken as 255, stored in the pixels' memory order. */
inline void storeOpaque (std::uint32_t* pixels, Short8 blue, Short8 green, Short8 red)
{
#if defined(__SSE2__)
    // Packing to bytes saturates, so it is the clamp at 255 as well.
    const auto blueGreen = _mm_packus_epi16 ((__m128i) blue, (__m128i) green);
    const auto redAlpha = _mm_packus_epi16 ((__m128i) red, _mm_set1_epi16 (255));
    const auto bg = _mm_unpacklo_epi8 (blueGreen, _mm_srli_si128 (blueGreen, 8));
    const auto ra = _mm_unpacklo_epi8 (redAlpha, _mm_srli_si128 (redAlpha, 8));
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (pixels), _mm_unpacklo_epi16 (bg, ra));
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (pixels + 4), _mm_unpackhi_epi16 (bg, ra));
#else
    const auto clamp = [] (Short8 v) { return v < 255 ? v : Short8 {} + 255; };
    const Short8 blueGreen = clamp (blue) | (clamp (green) << 8);
    const Short8 redAlpha = clamp (red) | 0xff00;
    const auto first = __builtin_shufflevector (blueGreen, redAlpha, 0, 8, 1, 9, 2, 10, 3, 11);
    const auto second = __builtin_shufflevector (blueGreen, redAlpha, 4, 12, 5, 13, 6, 14, 7, 15);
    std::memcpy (pixels, &first, sizeof first);
    std::memcpy (pixels + 4, &second, sizeof second);
#endif
}

/** The four bytes of an ARGB pixel as floats, in memory order: blue, green, red, alpha. */
inline Float4 bytesOf (juce::uint32 pixel)
{
    const Int4 shifts = { 0, 8, 16, 24 };
    const auto p = (std::int32_t) pixel;
    return __builtin_convertvector ((Int4 { p, p, p, p } >> shifts) & 0xff, Float4);
}

/** Each lane negative to 0 and above 255 to 255. */
inline Int4 clampToBytes (Int4 i)
{
    i &= ~(i < 0);
    const auto high = i > 255;
    return (i & ~high) | (255 & high);
}

/** Each lane truncated to an integer, then negative to 0 and above 255 to 255 (the
    values must be far from overflowing an int). */
inline Int4 toBytes (Float4 v)
{
    return clampToBytes (__builtin_convertvector (v, Int4));
}

/** Blue, green and red lanes packed into an opaque ARGB pixel. */
inline juce::uint32 opaquePixel (Int4 bgr)
{
    return 0xff000000u | ((juce::uint32) bgr[2] << 16) | ((juce::uint32) bgr[1] << 8) | (juce::uint32) bgr[0];
}
} // namespace pixelvectors
