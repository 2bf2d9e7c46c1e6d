#include "PhosphorFill.h"

#include "PhosphorEdges.h"

#include <algorithm>
#include <cstring>

namespace tube
{
using Byte16 = std::uint8_t __attribute__ ((vector_size (16)));
using Short16 = std::uint16_t __attribute__ ((vector_size (32)));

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
    Short16 source;
    for (int lane = 0; lane < 16; ++lane)
        source[lane] = bytes[lane % 4];
    const auto keep = (std::uint16_t) (256 - colour.getAlpha());

    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        Byte16 under;
        std::memcpy (&under, static_cast<const void*> (pixels + i), sizeof under);
        auto sum = source + ((__builtin_convertvector (under, Short16) * keep) >> 8);
        sum = sum < 255 ? sum : Short16 {} + 255;
        const auto result = __builtin_convertvector (sum, Byte16);
        std::memcpy (static_cast<void*> (pixels + i), &result, sizeof result);
    }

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
} // namespace tube
