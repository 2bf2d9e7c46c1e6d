/*
 * Builds one row of weak reception in a single pass. Each output pixel reads its source `shift`
 * pixels to the left. From column ghostOffset on, it mixes in the pixel ghostOffset to the left at
 * ghostAlpha out of 256, then lays the haze over it. Where SSE2 is present, a four-pixel lambda
 * does the bulk, an optional wider path takes over the ghosted span, and single pixels fill the
 * gaps. Reads left of the row rely on the caller's padding.
 */
#include "ReceptionRow.h"

#include "PhosphorFill.h"
#include "WideRows.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace pixels
{
void receiveRow (const juce::uint32* in, juce::uint32* out, int shift, juce::uint32 ghostAlpha, juce::PixelARGB hazeColour)
{
    // The two weights sum to 256: for ghostAlpha 64, a byte of 200 under 100 gives (200·192 +
    // 100·64) >> 8 = 175.
    const auto keepGhost = (std::uint16_t) (256u - ghostAlpha);

    const auto onePixel = [&] (int x)
    {
        auto pixel = in[x - shift];
        // Left of ghostOffset there is no ghost source inside the row, so these pixels keep the
        // shifted pixel alone.
        if (x >= ghostOffset)
        {
            const auto under = pixel, over = in[x - ghostOffset];
            pixel = 0;
            for (int byte = 0; byte < 32; byte += 8)
                pixel |= ((((under >> byte) & 0xffu) * keepGhost + ((over >> byte) & 0xffu) * ghostAlpha) >> 8) << byte;
        }
        out[x] = pixel;
        // The haze goes on last, after the ghost mix, in the same order as the vector path.
        blendRun (reinterpret_cast<juce::PixelARGB*> (out + x), 1, hazeColour);
    };

#if defined(__SSE2__)
    const auto native = hazeColour.getNativeARGB();
    juce::uint8 bytes[4];
    std::memcpy (bytes, &native, sizeof bytes);
    const auto hazeLanes = _mm_setr_epi16 (bytes[0], bytes[1], bytes[2], bytes[3], bytes[0], bytes[1], bytes[2], bytes[3]);
    const auto keepUnderHaze = _mm_set1_epi16 ((short) (256 - hazeColour.getAlpha()));
    const auto keep = _mm_set1_epi16 ((short) keepGhost);
    const auto ghost = _mm_set1_epi16 ((short) ghostAlpha);
    const auto zero = _mm_setzero_si128();

    // Four pixels at a time in 16-bit lanes: a byte times at most 256, so no sum can
    // overflow, and packing back saturates like blendRun.
    const auto fourPixels = [&] (int x, bool withGhost)
    {
        const auto shifted = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (in + x - shift));
        // This load runs even when the ghost is skipped. For x below ghostOffset it reaches up to
        // ghostOffset pixels left of the row, into the padding.
        const auto unshifted = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (in + x - ghostOffset));
        const auto receive = [&] (__m128i lanes, __m128i ghostLanes)
        {
            if (withGhost)
                lanes = _mm_srli_epi16 (_mm_add_epi16 (_mm_mullo_epi16 (lanes, keep), _mm_mullo_epi16 (ghostLanes, ghost)), 8);
            return _mm_add_epi16 (hazeLanes, _mm_srli_epi16 (_mm_mullo_epi16 (lanes, keepUnderHaze), 8));
        };
        const auto low = receive (_mm_unpacklo_epi8 (shifted, zero), _mm_unpacklo_epi8 (unshifted, zero));
        const auto high = receive (_mm_unpackhi_epi8 (shifted, zero), _mm_unpackhi_epi8 (unshifted, zero));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + x), _mm_packus_epi16 (low, high));
    };

    int x = 0;
    for (; x + 4 <= ghostOffset; x += 4)
        fourPixels (x, false);
    for (; x < ghostOffset; ++x)
        onePixel (x);
    // The wider path returns the first column it left undone, and the four- and one-pixel loops
    // finish from there.
    if (widerows::available())
        x = widerows::receiveRow (in, out, x, pictureWidth, shift, ghostOffset, ghostAlpha, native, hazeColour.getAlpha());
    for (; x + 4 <= pictureWidth; x += 4)
        fourPixels (x, true);
    for (; x < pictureWidth; ++x)
        onePixel (x);
#else
    for (int x = 0; x < pictureWidth; ++x)
        onePixel (x);
#endif
}
} // namespace pixels
