#include "WideRows.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
 #include <immintrin.h>
 #define TUBE_WIDE_ROWS 1
 // Only these functions use AVX2; the rest of the program runs on any x86-64.
 #define WIDE __attribute__ ((target ("avx2")))
#endif

namespace pixels::widerows
{
#if TUBE_WIDE_ROWS
namespace
{
WIDE __m256i load8 (const void* p) { return _mm256_loadu_si256 (static_cast<const __m256i*> (p)); }

/** A colour byte and its glow share in units of 4/7 of a byte, as tube::Glass::lightRow. */
WIDE __m256i units (__m256i bytes, __m256i glowSevenths)
{
    const auto sevenTimes = _mm256_sub_epi32 (_mm256_slli_epi32 (bytes, 3), bytes);
    return _mm256_srli_epi32 (_mm256_add_epi32 (_mm256_add_epi32 (sevenTimes, glowSevenths), _mm256_set1_epi32 (2)), 2);
}

WIDE void lightEight (const std::uint32_t* row, std::uint32_t* lit, const std::int32_t* cells, int fringe, int x)
{
    const auto byteMask = _mm256_set1_epi32 (0xff);
    const auto left = load8 (row + x - fringe), centre = load8 (row + x), right = load8 (row + x + fringe);

    // The two glow cells under these eight pixels (and two values more, still within the
    // row of cells), each colour's share spread over the four pixels of its cell.
    const auto glow = load8 (cells + 3 * (x / 4));
    const auto blueShare = _mm256_permutevar8x32_epi32 (glow, _mm256_setr_epi32 (0, 0, 0, 0, 3, 3, 3, 3));
    const auto greenShare = _mm256_permutevar8x32_epi32 (glow, _mm256_setr_epi32 (1, 1, 1, 1, 4, 4, 4, 4));
    const auto redShare = _mm256_permutevar8x32_epi32 (glow, _mm256_setr_epi32 (2, 2, 2, 2, 5, 5, 5, 5));

    const auto blue = units (_mm256_and_si256 (left, byteMask), blueShare);
    const auto green = units (_mm256_and_si256 (_mm256_srli_epi32 (centre, 8), byteMask), greenShare);
    const auto red = units (_mm256_and_si256 (_mm256_srli_epi32 (right, 16), byteMask), redShare);
    _mm256_storeu_si256 (reinterpret_cast<__m256i*> (lit + x),
                         _mm256_or_si256 (blue, _mm256_or_si256 (_mm256_slli_epi32 (green, 10), _mm256_slli_epi32 (red, 20))));
}

WIDE __m256i load16 (const std::uint16_t* p) { return _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (p)); }

/** Sixteen opaque pixels from their blue, green and red levels, each clamped at 255. */
WIDE void storeOpaque (std::uint32_t* pixels, __m256i blue, __m256i green, __m256i red)
{
    // Packing works within each half of the registers, so the halves hold pixels 0 to 7
    // and 8 to 15 until the last step puts them in order.
    const auto blueGreen = _mm256_packus_epi16 (blue, green);
    const auto redAlpha = _mm256_packus_epi16 (red, _mm256_set1_epi16 (255));
    const auto bg = _mm256_unpacklo_epi8 (blueGreen, _mm256_srli_si256 (blueGreen, 8));
    const auto ra = _mm256_unpacklo_epi8 (redAlpha, _mm256_srli_si256 (redAlpha, 8));
    const auto low = _mm256_unpacklo_epi16 (bg, ra);  // pixels 0-3 | 8-11
    const auto high = _mm256_unpackhi_epi16 (bg, ra); // pixels 4-7 | 12-15
    _mm256_storeu_si256 (reinterpret_cast<__m256i*> (pixels), _mm256_permute2x128_si256 (low, high, 0x20));
    _mm256_storeu_si256 (reinterpret_cast<__m256i*> (pixels + 8), _mm256_permute2x128_si256 (low, high, 0x31));
}

/** One colour's 10-bit levels of sixteen lit pixels, shifted to the top of 16-bit lanes. */
WIDE __m256i levels (__m256i lit0, __m256i lit1, int shift)
{
    const auto mask = _mm256_set1_epi32 (1023);
    const auto shiftBy = _mm_cvtsi32_si128 (shift);
    const auto packed = _mm256_packs_epi32 (_mm256_and_si256 (_mm256_srl_epi32 (lit0, shiftBy), mask),
                                            _mm256_and_si256 (_mm256_srl_epi32 (lit1, shiftBy), mask));
    return _mm256_slli_epi16 (_mm256_permute4x64_epi64 (packed, 0xd8), 6); // back into pixel order
}

WIDE void shadeSixteen (const ShadeNumbers& numbers, const GlassRow& row, int x, __m256i lit0, __m256i lit1)
{
    const auto fk = _mm256_mulhi_epu16 (load16 (row.shading + x), _mm256_set1_epi16 ((short) numbers.flicker));
    const auto glare32 = _mm256_srli_epi16 (load16 (row.glare + x), 5);
    const auto& gains = numbers.gain[x % 3];

    __m256i colours[3]; // blue, green, red: the lit pixels' fields from the lowest up
    for (int c = 0; c < 3; ++c)
    {
        const auto light = _mm256_mulhi_epu16 (levels (lit0, lit1, 10 * c), _mm256_mulhi_epu16 (fk, load16 (gains[c])));
        colours[c] = _mm256_srli_epi16 (_mm256_add_epi16 (_mm256_add_epi16 (_mm256_set1_epi16 ((short) numbers.lift32[c]), glare32), light), 5);
    }

    storeOpaque (row.out + x, colours[0], colours[1], colours[2]);
}
} // namespace

bool available()
{
    static const bool supported = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }();
    return supported;
}

WIDE void lightRow (const std::uint32_t* row, std::uint32_t* lit, const std::int32_t* cells, int fringe)
{
    for (int x = firstLitPixel; x < endLitPixel; x += 8)
        lightEight (row, lit, cells, fringe, x);
}

WIDE int shadeWhileInPicture (const ShadeNumbers& numbers, const GlassRow& row, int x)
{
    for (; x + 16 <= row.width; x += 16)
    {
        const auto s0 = load8 (row.warp + x), s1 = load8 (row.warp + x + 8);
        if (_mm256_movemask_ps (_mm256_castsi256_ps (_mm256_or_si256 (s0, s1))) != 0)
            break; // a pixel off the picture

        const auto* lit = reinterpret_cast<const int*> (row.lit);
        shadeSixteen (numbers, row, x, _mm256_i32gather_epi32 (lit, s0, 4), _mm256_i32gather_epi32 (lit, s1, 4));
    }
    return x;
}

WIDE int blendRow (void* pixels, int count, std::uint32_t colour, int alpha)
{
    // Every pixel gets the same colour, so working within each half of the registers
    // (as unpacking and packing do) changes nothing.
    const auto source = _mm256_cvtepu8_epi16 (_mm_set1_epi32 ((int) colour));
    const auto keep = _mm256_set1_epi16 ((short) (256 - alpha));
    const auto zero = _mm256_setzero_si256();
    int x = 0;
    for (; x + 8 <= count; x += 8)
    {
        auto* p = reinterpret_cast<__m256i*> (static_cast<std::uint8_t*> (pixels) + 4 * x);
        const auto under = _mm256_loadu_si256 (p);
        const auto low = _mm256_add_epi16 (source, _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_unpacklo_epi8 (under, zero), keep), 8));
        const auto high = _mm256_add_epi16 (source, _mm256_srli_epi16 (_mm256_mullo_epi16 (_mm256_unpackhi_epi8 (under, zero), keep), 8));
        _mm256_storeu_si256 (p, _mm256_packus_epi16 (low, high));
    }
    return x;
}

WIDE void mixSnowRow (std::uint8_t* pixels, const std::uint8_t* greys, int a, int keep)
{
    const auto zero = _mm256_setzero_si256();
    const auto keep16 = _mm256_set1_epi16 ((short) keep);
    const auto alphaBytes = _mm256_set1_epi32 ((int) 0xff000000u);

    for (int x = 0; x < 640; x += 8, pixels += 32)
    {
        // Pixels 0-1 and 4-5 are in the low halves after unpacking, 2-3 and 6-7 in the
        // high ones; the first four share one grey, the next four the next.
        const auto first = _mm_set1_epi16 ((short) (greys[x] * a));
        const auto second = _mm_set1_epi16 ((short) (greys[x + 4] * a));
        const auto grey = _mm256_set_m128i (second, first);
        const auto under = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (pixels));
        const auto low = _mm256_srli_epi16 (_mm256_add_epi16 (_mm256_mullo_epi16 (_mm256_unpacklo_epi8 (under, zero), keep16), grey), 8);
        const auto high = _mm256_srli_epi16 (_mm256_add_epi16 (_mm256_mullo_epi16 (_mm256_unpackhi_epi8 (under, zero), keep16), grey), 8);
        const auto mixed = _mm256_packus_epi16 (low, high);
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (pixels), _mm256_blendv_epi8 (mixed, under, alphaBytes));
    }
}

WIDE int receiveRow (const std::uint32_t* in, std::uint32_t* out, int x, int end, int shift, int ghostOffset,
                     std::uint32_t ghostAlpha, std::uint32_t haze, int hazeAlpha)
{
    // As in blendRow, every lane of the haze is the same pixel, so working within each
    // half of the registers changes nothing.
    const auto hazeLanes = _mm256_cvtepu8_epi16 (_mm_set1_epi32 ((int) haze));
    const auto keepUnderHaze = _mm256_set1_epi16 ((short) (256 - hazeAlpha));
    const auto keep = _mm256_set1_epi16 ((short) (256 - ghostAlpha));
    const auto ghost = _mm256_set1_epi16 ((short) ghostAlpha);
    const auto zero = _mm256_setzero_si256();

    const auto receive = [&] (__m256i lanes, __m256i ghostLanes) WIDE
    {
        lanes = _mm256_srli_epi16 (_mm256_add_epi16 (_mm256_mullo_epi16 (lanes, keep), _mm256_mullo_epi16 (ghostLanes, ghost)), 8);
        return _mm256_add_epi16 (hazeLanes, _mm256_srli_epi16 (_mm256_mullo_epi16 (lanes, keepUnderHaze), 8));
    };

    for (; x + 8 <= end; x += 8)
    {
        const auto shifted = load8 (in + x - shift), unshifted = load8 (in + x - ghostOffset);
        const auto low = receive (_mm256_unpacklo_epi8 (shifted, zero), _mm256_unpacklo_epi8 (unshifted, zero));
        const auto high = receive (_mm256_unpackhi_epi8 (shifted, zero), _mm256_unpackhi_epi8 (unshifted, zero));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (out + x), _mm256_packus_epi16 (low, high));
    }
    return x;
}

WIDE bool addLightRow (const std::uint8_t* under, std::uint32_t background, const std::uint8_t* light, std::uint8_t* out)
{
    const auto colourBytes = _mm256_set1_epi32 (0x00ffffff);
    const auto plain = _mm256_set1_epi32 ((int) background);
    auto anyLight = _mm256_setzero_si256();
    for (int i = 0; i < 640 * 4; i += 32)
    {
        const auto l = load8 (light + i);
        anyLight = _mm256_or_si256 (anyLight, l);
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (out + i), _mm256_adds_epu8 (under != nullptr ? load8 (under + i) : plain, l));
    }
    return ! _mm256_testz_si256 (anyLight, colourBytes);
}
#else
bool available() { return false; }
void lightRow (const std::uint32_t*, std::uint32_t*, const std::int32_t*, int) {}
int shadeWhileInPicture (const ShadeNumbers&, const GlassRow&, int x) { return x; }
int blendRow (void*, int, std::uint32_t, int) { return 0; }
void mixSnowRow (std::uint8_t*, const std::uint8_t*, int, int) {}
int receiveRow (const std::uint32_t*, std::uint32_t*, int x, int, int, int, std::uint32_t, std::uint32_t, int) { return x; }
bool addLightRow (const std::uint8_t*, std::uint32_t, const std::uint8_t*, std::uint8_t*) { return false; }
#endif
} // namespace pixels::widerows
