/*
 * Anti-aliased filling of a rectangle with a colour into an ARGB bitmap. `blendRun` lays a JUCE
 * `PixelARGB` (premultiplied) over a run of pixels. An opaque colour simply fills the run.
 * Otherwise each byte becomes the colour's byte plus the old byte × (256 − alpha) >> 8, four
 * pixels a step with SSE2 or two with generic vectors, and any leftovers go through JUCE's own
 * blend. `fillRect` takes the rectangle's whole rows and columns and its partly covered edges from
 * `Edges`. It clips them to the image, then blends the solid interior at full coverage and the
 * edge rows, edge columns and corners at their coverage, running row spans through `blendRun`.
 */
#include "PhosphorFill.h"

#include "PhosphorEdges.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace tube
{
void blendRun (juce::PixelARGB* pixels, int count, juce::PixelARGB colour)
{
    // An opaque colour hides what lies under it, so the run is simply overwritten.
    if (colour.getAlpha() >= 0xff)
    {
        std::fill_n (pixels, count, colour);
        return;
    }

    const auto native = colour.getNativeARGB();
    juce::uint8 bytes[4];
    // Taking the bytes in memory order lines each lane up with the matching byte of the pixels,
    // whatever the channel order.
    std::memcpy (bytes, &native, sizeof bytes); // in the pixels' own byte order
    // For example, alpha 128 gives `keep` 128, and a colour byte of 64 over 200 becomes 64 + 100 =
    // 164.
    const auto keep = (std::uint16_t) (256 - colour.getAlpha());
    int i = 0;

#if defined(__SSE2__)
    // Four pixels a step: widened to 16 bits, scaled, the colour added, and packed back
    // with saturation, which is the clamp at 255.
    const auto source = _mm_setr_epi16 (bytes[0], bytes[1], bytes[2], bytes[3], bytes[0], bytes[1], bytes[2], bytes[3]);
    const auto keep16 = _mm_set1_epi16 ((short) keep);
    const auto zero = _mm_setzero_si128();
    const auto layOver = [&] (__m128i under) { return _mm_add_epi16 (source, _mm_srli_epi16 (_mm_mullo_epi16 (under, keep16), 8)); };

    // Full groups of four only; the remaining 0 to 3 pixels are handled by the scalar loop below.
    for (; i + 4 <= count; i += 4)
    {
        auto* p = reinterpret_cast<__m128i*> (pixels + i);
        const auto under = _mm_loadu_si128 (p);
        _mm_storeu_si128 (p, _mm_packus_epi16 (layOver (_mm_unpacklo_epi8 (under, zero)), layOver (_mm_unpackhi_epi8 (under, zero))));
    }
#else
    using Byte8 = std::uint8_t __attribute__ ((vector_size (8)));
    using Short8 = std::uint16_t __attribute__ ((vector_size (16)));
    const Short8 source = { bytes[0], bytes[1], bytes[2], bytes[3], bytes[0], bytes[1], bytes[2], bytes[3] };

    for (; i + 2 <= count; i += 2)
    {
        Byte8 under;
        std::memcpy (&under, static_cast<const void*> (pixels + i), sizeof under);
        auto sum = source + ((__builtin_convertvector (under, Short8) * keep) >> 8);
        // The narrowing conversion would keep only the low byte, so sums are clamped to 255 here,
        // as the SSE2 path's saturating pack does.
        sum = sum < 255 ? sum : Short8 {} + 255;
        const auto result = __builtin_convertvector (sum, Byte8);
        std::memcpy (static_cast<void*> (pixels + i), &result, sizeof result);
    }
#endif

    for (; i < count; ++i)
        pixels[i].blend (colour);
}

void fillRect (const juce::Image::BitmapData& image, juce::Rectangle<float> area, juce::PixelARGB colour)
{
    jassert (image.pixelFormat == juce::Image::ARGB);
    const int width = image.width, height = image.height;
    const Edges f (area);

    // A rectangle wholly outside the image draws nothing.
    if (! (f.totalBottom > 0 && f.totalTop < height && f.totalRight > 0 && f.totalLeft < width))
        return;

    // The pointer is treated as a `PixelARGB`, which holds only for the ARGB format asserted
    // above.
    const auto pixelAt = [&image] (int x, int y) { return reinterpret_cast<juce::PixelARGB*> (image.getPixelPointer (x, y)); };

    // A single edge pixel: the colour blended at the coverage.
    const auto blendPixel = [&] (int x, int y, int alpha) { pixelAt (x, y)->blend (colour, (juce::uint32) alpha); };

    // A run of rows: the colour's alpha scaled first, then laid over each pixel.
    const auto blendRows = [&] (int x, int y, int runWidth, int runHeight, int alpha)
    {
        auto p = colour;
        // The colour's alpha is scaled once per run rather than per pixel; 255 leaves the colour
        // as it is.
        p.multiplyAlpha (alpha);
        for (int row = y; row < y + runHeight; ++row)
            blendRun (pixelAt (x, row), runWidth, p);
    };

    // The solid rows are clipped to the image; `solidRows` is 0 or negative when none are visible.
    const int y1 = std::max (0, f.top), y2 = std::min (f.bottom, height);
    const int solidRows = y2 - y1;

    // A rectangle within one pixel column draws only column `f.left`: its partial top pixel, its
    // solid span and its partial bottom pixel.
    if (f.isOnePixelWide())
    {
        if (f.topAlpha != 0 && f.totalTop >= 0)
            blendPixel (f.left, f.totalTop, f.topAlpha);
        if (solidRows > 0)
            blendRows (f.left, y1, 1, solidRows, 255);
        if (f.bottomAlpha != 0 && f.bottom < height)
            blendPixel (f.left, f.bottom, f.bottomAlpha);
        return;
    }

    const int clippedLeft = std::max (f.left, 0);
    const int clippedWidth = std::min (f.right, width) - clippedLeft;
    // Edge columns lying outside the image are skipped, while the solid span is clipped
    // separately.
    const bool doLeftAlpha = f.leftAlpha != 0 && f.totalLeft >= 0;
    const bool doRightAlpha = f.rightAlpha != 0 && f.right < width;

    // A partly covered row above or below the solid rows, its corners covered by both edges.
    const auto edgeRow = [&] (int y, int rowAlpha)
    {
        if (doLeftAlpha)
            blendPixel (f.totalLeft, y, (rowAlpha * f.leftAlpha) >> 8);
        if (clippedWidth > 0)
            blendRows (clippedLeft, y, clippedWidth, 1, rowAlpha);
        if (doRightAlpha)
            blendPixel (f.right, y, (rowAlpha * f.rightAlpha) >> 8);
    };

    if (f.topAlpha != 0 && f.totalTop >= 0)
        edgeRow (f.totalTop, f.topAlpha);

    // A single solid row is blended pixel by pixel at its edges. Taller spans pass the edge
    // columns to `blendRows`, which scales the alpha once for the whole column.
    if (solidRows == 1)
    {
        if (doLeftAlpha)
            blendPixel (f.totalLeft, y1, f.leftAlpha);
        if (clippedWidth > 0)
            blendRows (clippedLeft, y1, clippedWidth, 1, 255);
        if (doRightAlpha)
            blendPixel (f.right, y1, f.rightAlpha);
    }
    else if (solidRows > 1)
    {
        if (doLeftAlpha)
            blendRows (f.totalLeft, y1, 1, solidRows, f.leftAlpha);
        if (clippedWidth > 0)
            blendRows (clippedLeft, y1, clippedWidth, solidRows, 255);
        if (doRightAlpha)
            blendRows (f.right, y1, 1, solidRows, f.rightAlpha);
    }

    // The bottom partial row lies at `f.bottom`, just past the solid rows, and is drawn only if
    // inside the image.
    if (f.bottomAlpha != 0 && f.bottom < height)
        edgeRow (f.bottom, f.bottomAlpha);
}
} // namespace tube
