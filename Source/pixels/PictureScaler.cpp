/*
 * Scales a picture bilinearly into an opaque picture, shifted by a fractional phase. prepare works
 * out, for every output column and row, the picture's left or upper neighbour and a weight from 0
 * to 256, and remakes those taps and the output only when the picture's bounds, the scale or the
 * phase change. scale then, for each output row, scales across the two picture rows it lies
 * between with scaleRow, and blends them downwards with mixPixels. The two scaled rows are kept
 * between output rows, so a picture row is scaled across once while it is still needed.
 */
#include "PictureScaler.h"

#include "OpaquePicture.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
// Masks bytes 0 and 2, leaving an empty byte above each so a channel times a weight of at most 256
// fits in its 16 bits.
constexpr std::uint32_t redBlue = 0x00ff00ffu;

/** a + (b - a) * weight / 256 on each 8-bit channel of one pixel, two channels at a time. */
inline std::uint32_t mix (std::uint32_t a, std::uint32_t b, std::uint32_t weight) noexcept
{
    const auto keep = 256u - weight;
    // Example: channels 100 and 200 at weight 64 give (100 * 192 + 200 * 64) >> 8 = 125.
    const auto rb = (((a & redBlue) * keep + (b & redBlue) * weight) >> 8) & redBlue;
    // The alpha and green products already sit eight bits up, so masking with ~redBlue puts them
    // straight into bytes 1 and 3 without shifting back.
    const auto ag = (((a >> 8) & redBlue) * keep + ((b >> 8) & redBlue) * weight) & ~redBlue;
    return rb | ag;
}

/** a + (b - a) * weight / 256 on each 8-bit channel of `count` pixels. Written byte by
    byte in 16-bit arithmetic, which compilers turn into wide vector code. */
inline void mixPixels (const std::uint32_t* a, const std::uint32_t* b, std::uint32_t weight,
                       std::uint32_t* out, size_t count) noexcept
{
    const auto* x = reinterpret_cast<const std::uint8_t*> (a);
    const auto* y = reinterpret_cast<const std::uint8_t*> (b);
    auto* z = reinterpret_cast<std::uint8_t*> (out);
    const auto w = (std::uint16_t) weight;
    const auto keep = (std::uint16_t) (256u - weight);

    for (size_t i = 0; i < count * 4; ++i)
        z[i] = (std::uint8_t) ((std::uint16_t) (x[i] * keep + y[i] * w) >> 8);
}
} // namespace

namespace pixels
{

PictureScaler::Taps PictureScaler::makeTaps (int deviceCount, int pictureCount, float scale, float phase)
{
    Taps taps;
    taps.first.resize ((size_t) deviceCount);
    taps.weight.resize ((size_t) deviceCount);

    for (int d = 0; d < deviceCount; ++d)
    {
        // Maps the output pixel's centre back into the picture. Example: d = 3, phase 0, scale 2
        // gives 3.5 / 2 - 0.5 = 1.25, so first 1 and weight 64.
        const auto at = ((float) d + 0.5f - phase) / scale - 0.5f;
        const auto clamped = juce::jlimit (0.0f, (float) (pictureCount - 1), at);
        // first is held at pictureCount - 2 so that first + 1 is still a picture pixel; at the
        // last pixel, 4.0 of five, first becomes 3 with weight 256, all of the second neighbour.
        const auto first = std::min ((int) clamped, std::max (pictureCount - 2, 0));
        taps.first[(size_t) d] = first;
        taps.weight[(size_t) d] = pictureCount > 1 ? (std::uint32_t) std::lround ((clamped - (float) first) * 256.0f) : 0u;
    }

    for (const auto weight : taps.weight)
        for (int channel = 0; channel < 4; ++channel)
        {
            // Eight 16-bit values per output pixel, (256 - weight, weight) once for each channel,
            // in the order scaleRow interleaves the two neighbours' bytes.
            taps.weightPairs.push_back ((std::int16_t) (256u - weight));
            taps.weightPairs.push_back ((std::int16_t) weight);
        }
    return taps;
}

void PictureScaler::prepare (const juce::Image& picture, float scale, juce::Point<float> phase)
{
    // Unchanged bounds, scale and phase keep the previous taps, buffers and output picture.
    if (picture.getBounds() == preparedFor && scale == preparedScale && phase == preparedPhase)
        return;

    // The output covers the scaled picture plus the phase: width 100 at scale 1.5 and phase 0.25
    // gives ceil (150.25) = 151 columns.
    const auto width = (int) std::ceil ((float) picture.getWidth() * scale + phase.x);
    const auto height = (int) std::ceil ((float) picture.getHeight() * scale + phase.y);
    scaled = makeOpaquePicture (std::max (width, 1), std::max (height, 1));
    columns = makeTaps (scaled.getWidth(), picture.getWidth(), scale, phase.x);
    rows = makeTaps (scaled.getHeight(), picture.getHeight(), scale, phase.y);
    // Both kept rows are one output row wide and hold already scaled pixels.
    upperRow.assign ((size_t) scaled.getWidth(), 0u);
    lowerRow.assign ((size_t) scaled.getWidth(), 0u);

    preparedFor = picture.getBounds();
    preparedScale = scale;
    preparedPhase = phase;
}

void PictureScaler::scaleRow (const juce::Image::BitmapData& picture, int pictureRow, std::uint32_t* into) const
{
    const auto* source = reinterpret_cast<const std::uint32_t*> (picture.getLinePointer (pictureRow));
    const auto count = columns.first.size();
    size_t x = 0;

#if defined(__SSE2__)
    // Four device pixels a step. Each pixel's two neighbours are interleaved byte by byte
    // and multiplied by (256 - weight, weight) pairs, so one multiply-add per pixel gives
    // its four channels; exactly the arithmetic of mix().
    const auto zero = _mm_setzero_si128();
    const auto* weightPairs = columns.weightPairs.data();

    const auto channels = [&] (__m128i neighbours, size_t column)
    {
        // Eight weight pairs per column, so column x starts at 8 * x.
        const auto pairs = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (weightPairs + 8 * column));
        // madd multiplies each byte pair by its weight pair and adds them, giving one 32-bit sum
        // per channel; the shift by 8 matches mix().
        return _mm_srli_epi32 (_mm_madd_epi16 (neighbours, pairs), 8);
    };

    for (; x + 4 <= count; x += 4)
    {
        const auto* first = columns.first.data() + x;
        const auto left = _mm_setr_epi32 ((int) source[first[0]], (int) source[first[1]], (int) source[first[2]], (int) source[first[3]]);
        const auto right = _mm_setr_epi32 ((int) source[first[0] + 1], (int) source[first[1] + 1], (int) source[first[2] + 1], (int) source[first[3] + 1]);
        // Interleaving puts each channel of a left neighbour beside the same channel of its right
        // neighbour.
        const auto pixels01 = _mm_unpacklo_epi8 (left, right), pixels23 = _mm_unpackhi_epi8 (left, right);

        // Results are at most 255, so neither the signed pack to 16 bits nor the unsigned pack to
        // bytes changes them.
        const auto low = _mm_packs_epi32 (channels (_mm_unpacklo_epi8 (pixels01, zero), x), channels (_mm_unpackhi_epi8 (pixels01, zero), x + 1));
        const auto high = _mm_packs_epi32 (channels (_mm_unpacklo_epi8 (pixels23, zero), x + 2), channels (_mm_unpackhi_epi8 (pixels23, zero), x + 3));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (into + x), _mm_packus_epi16 (low, high));
    }
#endif

    // Columns left over from the four-at-a-time loop, or all of them without SSE2.
    for (; x < count; ++x)
    {
        const auto* left = source + columns.first[x];
        into[x] = mix (left[0], left[1], columns.weight[x]);
    }
}

const juce::Image& PictureScaler::scale (const juce::Image& picture, float scale, juce::Point<float> phase)
{
    prepare (picture, scale, phase);

    const juce::Image::BitmapData in (picture, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (scaled, juce::Image::BitmapData::writeOnly);
    jassert (in.pixelStride == 4 && out.pixelStride == 4);

    // Each picture row is scaled across once and kept while device rows still need it.
    int upperIndex = -1, lowerIndex = -1;
    const auto lastRow = picture.getHeight() - 1;

    for (int y = 0; y < scaled.getHeight(); ++y)
    {
        const auto first = rows.first[(size_t) y];
        // Clamped so a one-row picture blends its only row with itself.
        const auto second = std::min (first + 1, lastRow);

        if (first != upperIndex)
        {
            // Moving down one picture row, the old lower row becomes the upper one, so swapping
            // saves scaling it again.
            if (first == lowerIndex)
            {
                std::swap (upperRow, lowerRow);
                std::swap (upperIndex, lowerIndex);
            }
            else
            {
                scaleRow (in, first, upperRow.data());
                upperIndex = first;
            }
        }

        if (second != lowerIndex)
        {
            scaleRow (in, second, lowerRow.data());
            lowerIndex = second;
        }

        mixPixels (upperRow.data(), lowerRow.data(), rows.weight[(size_t) y],
                   reinterpret_cast<std::uint32_t*> (out.getLinePointer (y)), upperRow.size());
    }

    // The returned image belongs to the scaler and is overwritten by the next call.
    return scaled;
}
} // namespace pixels
