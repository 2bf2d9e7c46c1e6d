#include "PictureSquash.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
/** How much of the pixel [p, p + 1) lies within [from, to). */
float coverage (int p, float from, float to)
{
    return juce::jlimit (0.0f, 1.0f, std::min ((float) p + 1.0f, to) - std::max ((float) p, from));
}

/** A source position for destination pixel p, in 1/256 of a pixel, measured from the
    centre of the source pixel before it: what JUCE's bilinear image fill samples. */
int sourcePosition (int p, float offset, float scale)
{
    return (int) (((float) p + 0.5f - offset) / scale * 256.0f) - 128;
}
/** Lays the spot's colours over pixels [from, to) of a row that the ellipse covers
    whole: each pixel takes the table's entry at its centre's distance, as
    PixelARGB::blend lays it. Four pixels a step where the processor has SSE2. */
void blendSpotRun (juce::PixelARGB* pixels, int from, int to, double dx0, double dy, double scale, const juce::PixelARGB* table, int last)
{
    const auto dySquared = (float) (dy * dy);
    const auto entryAt = [&] (int x)
    {
        const auto dx = (float) (dx0 + x);
        return std::min (last, (int) (std::sqrt (dx * dx + dySquared) * (float) scale + 0.5f));
    };

    int x = from;
#if defined(__SSE2__)
    const auto zero = _mm_setzero_si128();
    const auto full = _mm_set1_epi32 (256);
    const auto scale4 = _mm_set1_ps ((float) scale);
    const auto last4 = _mm_set1_epi32 (last);
    const auto dy4 = _mm_set1_ps (dySquared);

    for (; x + 4 <= to; x += 4)
    {
        const auto dx = _mm_setr_ps ((float) (dx0 + x), (float) (dx0 + x + 1), (float) (dx0 + x + 2), (float) (dx0 + x + 3));
        auto entry = _mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (_mm_sqrt_ps (_mm_add_ps (_mm_mul_ps (dx, dx), dy4)), scale4), _mm_set1_ps (0.5f)));
        entry = _mm_sub_epi32 (entry, _mm_and_si128 (_mm_sub_epi32 (entry, last4), _mm_cmpgt_epi32 (entry, last4))); // at most last

        alignas (16) std::int32_t at[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (at), entry);
        const auto lit = _mm_setr_epi32 ((int) table[at[0]].getNativeARGB(), (int) table[at[1]].getNativeARGB(),
                                         (int) table[at[2]].getNativeARGB(), (int) table[at[3]].getNativeARGB());

        // Each pixel's 256 - alpha in the four 16-bit lanes of its bytes.
        const auto keep = _mm_packs_epi32 (_mm_sub_epi32 (full, _mm_srli_epi32 (lit, 24)), zero);
        const auto keepPairs = _mm_unpacklo_epi16 (keep, keep);
        const auto keepLow = _mm_unpacklo_epi32 (keepPairs, keepPairs), keepHigh = _mm_unpackhi_epi32 (keepPairs, keepPairs);

        auto* p = reinterpret_cast<__m128i*> (pixels + x);
        const auto under = _mm_loadu_si128 (p);
        const auto low = _mm_add_epi16 (_mm_unpacklo_epi8 (lit, zero), _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (under, zero), keepLow), 8));
        const auto high = _mm_add_epi16 (_mm_unpackhi_epi8 (lit, zero), _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (under, zero), keepHigh), 8));
        _mm_storeu_si128 (p, _mm_packus_epi16 (low, high));
    }
#endif

    for (; x < to; ++x)
        pixels[x].blend (table[entryAt (x)]);
}
} // namespace

namespace pixels
{
void drawSquashed (const juce::Image& from, juce::Image& to, float sx, float sy)
{
    const int width = from.getWidth(), height = from.getHeight();
    const auto left = (1.0f - sx) * (float) width / 2.0f, right = left + (float) width * sx;
    const auto top = (1.0f - sy) * (float) height / 2.0f, bottom = top + (float) height * sy;

    const juce::Image::BitmapData source (from, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData dest (to, juce::Image::BitmapData::writeOnly);

    const int firstColumn = std::max (0, (int) std::floor (left)), endColumn = std::min (width, (int) std::ceil (right));
    const bool fullWidth = firstColumn == 0 && endColumn == width && sx == 1.0f;

    for (int y = 0; y < height; ++y)
    {
        auto* out = reinterpret_cast<juce::uint32*> (dest.getLinePointer (y));
        const auto rowCover = coverage (y, top, bottom);
        if (rowCover <= 0.0f)
        {
            std::fill (out, out + width, 0xff000000u);
            continue;
        }

        // The two source rows and the weight of the lower one; outside the picture its
        // edge row is repeated.
        const auto hiResY = sourcePosition (y, top, sy);
        const int lowRow = hiResY >> 8;
        const auto fy = (juce::uint32) (hiResY & 255);
        const auto* row0 = source.getLinePointer (juce::jlimit (0, height - 1, lowRow));
        const auto* row1 = source.getLinePointer (juce::jlimit (0, height - 1, lowRow + 1));
        const auto* above = lowRow >= 0 && lowRow < height - 1 ? row1 : row0;

        // A partly covered row is laid over black at its coverage.
        const auto alpha = (juce::uint32) std::min (256, (int) (rowCover * 256.0f + 0.5f));

        if (fullWidth)
        {
            auto* bytes = reinterpret_cast<juce::uint8*> (out);
            for (int i = 0; i < width * 4; ++i)
            {
                const auto v = ((256u - fy) * row0[i] + fy * above[i] + 128u) >> 8;
                bytes[i] = (juce::uint8) ((v * alpha) >> 8);
            }
            for (int x = 0; x < width; ++x)
                out[x] |= 0xff000000u;
            continue;
        }

        std::fill (out, out + width, 0xff000000u);
        for (int x = firstColumn; x < endColumn; ++x)
        {
            const auto hiResX = sourcePosition (x, left, sx);
            const int lowColumn = hiResX >> 8;
            const auto fx = (juce::uint32) (hiResX & 255);
            const int c0 = juce::jlimit (0, width - 1, lowColumn);
            const int c1 = lowColumn >= 0 && lowColumn < width - 1 ? lowColumn + 1 : c0;

            const auto pixelAlpha = (juce::uint32) std::min (256, (int) (rowCover * coverage (x, left, right) * 256.0f + 0.5f));
            juce::uint32 result = 0xff000000u;
            for (int shift = 0; shift < 24; shift += 8)
            {
                const auto at = [shift] (const juce::uint8* row, int column) { return (juce::uint32) row[4 * column + shift / 8]; };
                const auto v = ((256u - fx) * (256u - fy) * at (row0, c0) + fx * (256u - fy) * at (row0, c1)
                                + fx * fy * at (above, c1) + (256u - fx) * fy * at (above, c0) + 32768u) >> 16;
                result |= ((v * pixelAlpha) >> 8) << shift;
            }
            out[x] = result;
        }
    }
}

void drawBeamSpot (juce::Image& picture, juce::Colour colour, float radius, float squash)
{
    // The colour table JUCE makes for a two-colour gradient at this size (made here, as
    // JUCE makes it, without the gradient object and its allocation), looked up at each
    // pixel's centre.
    const int entries = juce::jlimit (1, 256, 3 * (int) radius);
    const int last = entries - 1;
    juce::PixelARGB table[256];
    const auto inner = colour.getPixelARGB();
    const auto rim = juce::Colours::white.withAlpha (0.0f).getPixelARGB();
    for (int i = 0; i < last; ++i)
    {
        table[i] = inner;
        table[i].tween (rim, (juce::uint32) ((i << 8) / last));
    }
    table[last] = rim;

    const int width = picture.getWidth(), height = picture.getHeight();
    const auto cx = (double) width / 2.0, cy = (double) height / 2.0;
    const auto maxDistance = (double) radius * (double) radius;
    const auto scale = (double) last / (double) radius;
    const auto halfHeight = (double) radius * (double) squash;

    // The ellipse's edge pixels are lit in proportion to how much of them it covers,
    // measured on four lines through each pixel row.
    constexpr int subRows = 4;
    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readWrite);
    const int firstRow = std::max (0, (int) std::floor (cy - halfHeight));
    const int endRow = std::min (height, (int) std::ceil (cy + halfHeight));

    for (int y = firstRow; y < endRow; ++y)
    {
        double spanLeft[subRows], spanRight[subRows];
        double leftmost = cx, rightmost = cx, innerLeft = 0.0, innerRight = (double) width;
        for (int s = 0; s < subRows; ++s)
        {
            const auto v = ((double) y + (s + 0.5) / subRows - cy) / halfHeight;
            const auto half = v * v < 1.0 ? (double) radius * std::sqrt (1.0 - v * v) : 0.0;
            spanLeft[s] = cx - half;
            spanRight[s] = cx + half;
            leftmost = std::min (leftmost, spanLeft[s]);
            rightmost = std::max (rightmost, spanRight[s]);
            innerLeft = std::max (innerLeft, spanLeft[s]);
            innerRight = std::min (innerRight, spanRight[s]);
        }

        auto* pixels = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y));
        const auto dy = ((double) y + 0.5 - cy) / (double) squash;
        const int firstColumn = std::max (0, (int) std::floor (leftmost));
        const int endColumn = std::min (width, (int) std::ceil (rightmost));

        // Pixels that every line crosses whole, then the partly covered edges.
        const int solidFrom = juce::jlimit (firstColumn, endColumn, (int) std::ceil (innerLeft));
        const int solidTo = juce::jlimit (solidFrom, endColumn, (int) std::floor (innerRight));
        blendSpotRun (pixels, solidFrom, solidTo, 0.5 - cx, dy, scale, table, last);

        const auto edgePixel = [&] (int x)
        {
            const auto dx = (double) x + 0.5 - cx;
            const auto distance = dx * dx + dy * dy;
            if (distance >= maxDistance)
                return; // the table's last, transparent entry

            double covered = 0.0;
            for (int s = 0; s < subRows; ++s)
                covered += juce::jlimit (0.0, 1.0, std::min ((double) x + 1.0, spanRight[s]) - std::max ((double) x, spanLeft[s]));
            const int level = (int) (covered / subRows * 256.0 + 0.5);

            const auto& lit = table[std::min (last, juce::roundToInt (std::sqrt (distance) * scale))];
            if (level >= 255)
                pixels[x].blend (lit);
            else if (level > 0)
                pixels[x].blend (lit, (juce::uint32) level);
        };

        for (int x = firstColumn; x < solidFrom; ++x)
            edgePixel (x);
        for (int x = solidTo; x < endColumn; ++x)
            edgePixel (x);
    }
}
} // namespace pixels
