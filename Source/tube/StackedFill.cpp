#include "StackedFill.h"

#include "PhosphorEdges.h"

#include <algorithm>
#include <array>

namespace tube
{
void StackedFill::Segment::applyTo (juce::PixelARGB& pixel) const
{
    if (extraAlpha != wholeCoverage)
        pixel.blend (colour, (juce::uint32) extraAlpha);
    else if (colour.getAlpha() >= 0xff)
        pixel.set (colour);
    else
        pixel.blend (colour);
}

// Each rectangle becomes, for every pixel column it touches, up to three row runs (a
// partly covered top row, the solid rows, a partly covered bottom row), each with the
// operation that tube::fillRect applies there. The cases mirror fillRect's branches
// exactly, since their arithmetic differs by a level here and there.
void StackedFill::cutIntoSegments (int width, int height)
{
    segments.clear();

    for (const auto& rectangle : rectangles)
    {
        const auto colour = rectangle.colour;
        const Edges f (rectangle.area);
        if (! (f.totalBottom > 0 && f.totalTop < height && f.totalRight > 0 && f.totalLeft < width))
            continue;

        const auto emit = [this] (int x, int from, int to, juce::PixelARGB c, int extraAlpha)
        {
            if (from < to && extraAlpha > 0)
                segments.push_back ({ x, from, to, c, extraAlpha });
        };
        const auto scaled = [c = colour] (int alpha)
        {
            auto p = c;
            p.multiplyAlpha (alpha);
            return p;
        };
        constexpr auto whole = Segment::wholeCoverage;

        const int y1 = std::max (0, f.top), y2 = std::min (f.bottom, height);
        const int solidRows = y2 - y1;
        const bool topRow = f.topAlpha != 0 && f.totalTop >= 0;
        const bool bottomRow = f.bottomAlpha != 0 && f.bottom < height;

        if (f.isOnePixelWide())
        {
            if (topRow)
                emit (f.left, f.totalTop, f.totalTop + 1, colour, f.topAlpha);
            emit (f.left, y1, y2, colour, whole);
            if (bottomRow)
                emit (f.left, f.bottom, f.bottom + 1, colour, f.bottomAlpha);
            continue;
        }

        const auto edgeColumn = [&] (int x, int columnAlpha)
        {
            if (topRow)
                emit (x, f.totalTop, f.totalTop + 1, colour, (f.topAlpha * columnAlpha) >> 8);
            if (solidRows == 1)
                emit (x, y1, y2, colour, columnAlpha);
            else
                emit (x, y1, y2, scaled (columnAlpha), whole);
            if (bottomRow)
                emit (x, f.bottom, f.bottom + 1, colour, (f.bottomAlpha * columnAlpha) >> 8);
        };

        if (f.leftAlpha != 0 && f.totalLeft >= 0)
            edgeColumn (f.totalLeft, f.leftAlpha);

        for (int x = std::max (f.left, 0); x < std::min (f.right, width); ++x)
        {
            if (topRow)
                emit (x, f.totalTop, f.totalTop + 1, scaled (f.topAlpha), whole);
            emit (x, y1, y2, colour, whole);
            if (bottomRow)
                emit (x, f.bottom, f.bottom + 1, scaled (f.bottomAlpha), whole);
        }

        if (f.rightAlpha != 0 && f.right < width)
            edgeColumn (f.right, f.rightAlpha);
    }

    rectangles.clear();
}

void StackedFill::groupByColumn (int width, int height)
{
    cutIntoSegments (width, height);

    // Group the segments by column, keeping each column's in the order they were added.
    columnStarts.assign ((size_t) width + 1, 0);
    for (const auto& s : segments)
        ++columnStarts[(size_t) s.x + 1];
    for (int x = 0; x < width; ++x)
        columnStarts[(size_t) x + 1] += columnStarts[(size_t) x];

    byColumn.resize (segments.size());
    nextInColumn.assign (columnStarts.begin(), columnStarts.end());
    for (const auto& s : segments)
        byColumn[(size_t) nextInColumn[(size_t) s.x]++] = s;
}

void StackedFill::layColumn (const juce::Image::BitmapData& image, int x, juce::PixelARGB clearColour) const
{
    const int begin = columnStarts[(size_t) x], count = columnStarts[(size_t) x + 1] - begin;
    if (count == 0)
        return;

    const auto* column = byColumn.data() + begin;
    const auto pixelAt = [&image] (int atX, int atY) { return reinterpret_cast<juce::PixelARGB*> (image.getPixelPointer (atX, atY)); };

    // Too many to track in one mask (never in a trace): each pixel simply takes its
    // segments in turn.
    constexpr int maximum = 64;
    if (count > maximum)
    {
        for (int j = 0; j < count; ++j)
            for (int y = column[j].from; y < column[j].to; ++y)
                column[j].applyTo (*pixelAt (column[j].x, y));
        return;
    }

    // Where each segment starts and ends, in row order: (row, segment, start or end).
    std::array<std::uint32_t, 2 * maximum> events;
    for (int j = 0; j < count; ++j)
    {
        events[(size_t) (2 * j)] = ((std::uint32_t) column[j].from << 8) | ((std::uint32_t) j << 1) | 1u;
        events[(size_t) (2 * j + 1)] = ((std::uint32_t) column[j].to << 8) | ((std::uint32_t) j << 1);
    }
    std::sort (events.begin(), events.begin() + 2 * count);

    // Between two rows where something starts or ends, every pixel takes the same
    // segments, in the order they were added: one blend gives the colour of the run.
    std::uint64_t covering = 0;
    for (int e = 0; e < 2 * count;)
    {
        const int row = (int) (events[(size_t) e] >> 8);
        for (; e < 2 * count && (int) (events[(size_t) e] >> 8) == row; ++e)
        {
            const auto bit = std::uint64_t { 1 } << ((events[(size_t) e] >> 1) & 127u);
            covering = (events[(size_t) e] & 1u) != 0 ? covering | bit : covering & ~bit;
        }

        if (covering == 0 || e == 2 * count)
            continue;

        auto colour = clearColour;
        for (auto m = covering; m != 0; m &= m - 1)
            column[__builtin_ctzll (m)].applyTo (colour);

        const int untilRow = (int) (events[(size_t) e] >> 8);
        auto* pixel = reinterpret_cast<juce::uint8*> (pixelAt (x, row));
        for (int y = row; y < untilRow; ++y, pixel += image.lineStride)
            reinterpret_cast<juce::PixelARGB*> (pixel)->set (colour);
    }
}
} // namespace tube
