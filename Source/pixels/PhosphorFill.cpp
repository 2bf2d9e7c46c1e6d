#include "PhosphorFill.h"

#include "PhosphorEdges.h"
#include "WideRows.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
/** The colour with each byte scaled by extraAlpha / 256, as PixelARGB::blend (colour,
    extraAlpha) scales it before laying it over. */
juce::PixelARGB scaledBy (juce::PixelARGB colour, int extraAlpha)
{
    const auto scale = [extraAlpha] (juce::uint8 c) { return (juce::uint8) ((extraAlpha * c) >> 8); };
    return { scale (colour.getAlpha()), scale (colour.getRed()), scale (colour.getGreen()), scale (colour.getBlue()) };
}

/** The colour with its alpha scaled as PixelARGB::multiplyAlpha scales it. */
juce::PixelARGB multipliedBy (juce::PixelARGB colour, int alpha)
{
    colour.multiplyAlpha (alpha);
    return colour;
}

#if defined(__SSE2__)
/** What one row of a narrow rectangle lays over eight neighbouring pixels: for each pixel
    its own premultiplied colour and the share of the pixel kept, in 16-bit lanes, two
    pixels to a register. A pixel the rectangle does not reach keeps all of itself and
    gains nothing, so it is written back exactly as it was. */
class EightPixels
{
public:
    void set (int pixel, juce::PixelARGB colour)
    {
        // The four bytes, in the pixels' own byte order, each widened to 16 bits.
        const auto native = (std::uint64_t) colour.getNativeARGB();
        source[pixel] = (native & 0xffu) | ((native & 0xff00u) << 8) | ((native & 0xff0000u) << 16) | ((native & 0xff000000u) << 24);
        keep[pixel] = (std::uint64_t) (256 - colour.getAlpha()) * everyLane;
    }

    /** The same arithmetic as blendRun, on every pixel with its own colour. */
    struct Lanes
    {
        __m128i source[4], keep[4];

        void layOver (juce::uint8* pixels) const
        {
            auto* p = reinterpret_cast<__m128i*> (pixels);
            const auto zero = _mm_setzero_si128();
            const auto layOverPair = [&] (__m128i under, int pair)
            { return _mm_add_epi16 (source[pair], _mm_srli_epi16 (_mm_mullo_epi16 (under, keep[pair]), 8)); };

            for (int four = 0; four < 2; ++four)
            {
                const auto under = _mm_loadu_si128 (p + four);
                _mm_storeu_si128 (p + four, _mm_packus_epi16 (layOverPair (_mm_unpacklo_epi8 (under, zero), 2 * four),
                                                              layOverPair (_mm_unpackhi_epi8 (under, zero), 2 * four + 1)));
            }
        }
    };

    Lanes lanes() const
    {
        Lanes l;
        for (int pair = 0; pair < 4; ++pair)
        {
            l.source[pair] = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source + 2 * pair));
            l.keep[pair] = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (keep + 2 * pair));
        }
        return l;
    }

private:
    static constexpr std::uint64_t everyLane = 0x0001000100010001u;

    // Per pixel, its four 16-bit lanes.
    std::uint64_t source[8] {};
    std::uint64_t keep[8] { 256 * everyLane, 256 * everyLane, 256 * everyLane, 256 * everyLane,
                            256 * everyLane, 256 * everyLane, 256 * everyLane, 256 * everyLane };
};

/** A rectangle that spans at most eight pixel columns, laid a row at a time over eight
    pixels, each with the colour and coverage fillRect's general path gives it. The trace's
    rectangles are this narrow, and there the general path's column-by-column runs of one
    or two pixels cost far more than the pixels. Returns false, having drawn nothing, for
    a rectangle that is wider or crosses the image's left or right edge. */
bool fillNarrow (const juce::Image::BitmapData& image, const pixels::Edges& f, juce::PixelARGB colour)
{
    const int width = image.width, height = image.height;
    const auto onePixelWide = f.isOnePixelWide();
    const int firstColumn = onePixelWide ? f.left : f.totalLeft;
    const int endColumn = onePixelWide ? f.left + 1 : f.totalRight;
    if (firstColumn < 0 || endColumn > width || width < 8)
        return false;

    const int x0 = std::min (firstColumn, width - 8);
    if (endColumn - x0 > 8)
        return false;

    // One row's colours. In an edge row, partly covered, every pixel's coverage is scaled
    // by the row's. Edge pixels are scaled as PixelARGB::blend scales them and runs as
    // multiplyAlpha scales them; a lone solid row's side pixels count as edge pixels, as
    // in the general path.
    enum class Row { edge, loneSolid, solid };
    const auto lanesFor = [&] (Row kind, int rowAlpha)
    {
        EightPixels pixels;
        if (onePixelWide)
        {
            pixels.set (f.left - x0, kind == Row::edge ? scaledBy (colour, rowAlpha) : colour);
            return pixels.lanes();
        }

        const auto side = [&] (int sideAlpha)
        {
            switch (kind)
            {
                case Row::edge:      return scaledBy (colour, (rowAlpha * sideAlpha) >> 8);
                case Row::loneSolid: return scaledBy (colour, sideAlpha);
                case Row::solid:
                default:             return multipliedBy (colour, sideAlpha);
            }
        };

        if (f.leftAlpha != 0)
            pixels.set (f.totalLeft - x0, side (f.leftAlpha));
        const auto middle = multipliedBy (colour, rowAlpha);
        for (int x = f.left; x < f.right; ++x)
            pixels.set (x - x0, middle);
        if (f.rightAlpha != 0)
            pixels.set (f.right - x0, side (f.rightAlpha));
        return pixels.lanes();
    };

    const auto pixelsAt = [&] (int y) { return image.getPixelPointer (x0, y); };

    if (f.topAlpha != 0 && f.totalTop >= 0)
        lanesFor (Row::edge, f.topAlpha).layOver (pixelsAt (f.totalTop));

    const int y1 = std::max (0, f.top), y2 = std::min (f.bottom, height);
    if (y2 > y1)
    {
        const auto solid = lanesFor (y2 - y1 == 1 ? Row::loneSolid : Row::solid, 255);
        for (int y = y1; y < y2; ++y)
            solid.layOver (pixelsAt (y));
    }

    if (f.bottomAlpha != 0 && f.bottom < height)
        lanesFor (Row::edge, f.bottomAlpha).layOver (pixelsAt (f.bottom));

    return true;
}
#endif
} // namespace

namespace pixels
{
void blendRun (juce::PixelARGB* pixels, int count, juce::PixelARGB colour)
{
    if (colour.getAlpha() >= 0xff)
    {
        std::fill_n (pixels, count, colour);
        return;
    }

    const auto native = colour.getNativeARGB();
    juce::uint8 bytes[4];
    std::memcpy (bytes, &native, sizeof bytes); // in the pixels' own byte order
    const auto keep = (std::uint16_t) (256 - colour.getAlpha());
    int i = 0;

    // Whole rows, as dimming and fading lay them, eight pixels at a time where the
    // processor can.
    if (count >= 64 && widerows::available())
        i = widerows::blendRow (pixels, count, native, colour.getAlpha());

#if defined(__SSE2__)
    // Four pixels a step: widened to 16 bits, scaled, the colour added, and packed back
    // with saturation, which is the clamp at 255.
    const auto source = _mm_setr_epi16 (bytes[0], bytes[1], bytes[2], bytes[3], bytes[0], bytes[1], bytes[2], bytes[3]);
    const auto keep16 = _mm_set1_epi16 ((short) keep);
    const auto zero = _mm_setzero_si128();
    const auto layOver = [&] (__m128i under) { return _mm_add_epi16 (source, _mm_srli_epi16 (_mm_mullo_epi16 (under, keep16), 8)); };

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

    if (! (f.totalBottom > 0 && f.totalTop < height && f.totalRight > 0 && f.totalLeft < width))
        return;

#if defined(__SSE2__)
    if (fillNarrow (image, f, colour))
        return;
#endif

    const auto pixelAt = [&image] (int x, int y) { return reinterpret_cast<juce::PixelARGB*> (image.getPixelPointer (x, y)); };

    // A single edge pixel: the colour blended at the coverage.
    const auto blendPixel = [&] (int x, int y, int alpha) { pixelAt (x, y)->blend (colour, (juce::uint32) alpha); };

    // A run of rows: the colour's alpha scaled first, then laid over each pixel.
    const auto blendRows = [&] (int x, int y, int runWidth, int runHeight, int alpha)
    {
        auto p = colour;
        p.multiplyAlpha (alpha);
        for (int row = y; row < y + runHeight; ++row)
            blendRun (pixelAt (x, row), runWidth, p);
    };

    const int y1 = std::max (0, f.top), y2 = std::min (f.bottom, height);
    const int solidRows = y2 - y1;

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

    if (f.bottomAlpha != 0 && f.bottom < height)
        edgeRow (f.bottom, f.bottomAlpha);
}
} // namespace pixels
