#include "StackedFill.h"

#include <algorithm>
#include <array>
#include <utility>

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

// In each pixel column it touches, a rectangle does up to three row runs (a partly
// covered top row, the solid rows, a partly covered bottom row), each with the
// operation that tube::fillRect applies there. The cases mirror fillRect's branches
// exactly, since their arithmetic differs by a level here and there.
template <typename Emit>
void StackedFill::segmentsInColumn (const Placed& rectangle, int x, int width, int height, Emit&& emit)
{
    const auto& f = rectangle.edges;
    const auto colour = rectangle.colour;

    const auto run = [&emit] (int from, int to, juce::PixelARGB c, int extraAlpha)
    {
        if (from < to && extraAlpha > 0)
            emit (Segment { from, to, c, extraAlpha });
    };
    const auto scaled = [colour] (int alpha)
    {
        auto p = colour;
        p.multiplyAlpha (alpha);
        return p;
    };
    constexpr auto whole = Segment::wholeCoverage;

    const int y1 = std::max (0, f.top), y2 = std::min (f.bottom, height);
    const bool topRow = f.topAlpha != 0 && f.totalTop >= 0;
    const bool bottomRow = f.bottomAlpha != 0 && f.bottom < height;

    if (f.isOnePixelWide())
    {
        if (x != f.left)
            return;
        if (topRow)
            run (f.totalTop, f.totalTop + 1, colour, f.topAlpha);
        run (y1, y2, colour, whole);
        if (bottomRow)
            run (f.bottom, f.bottom + 1, colour, f.bottomAlpha);
        return;
    }

    const auto edgeColumn = [&] (int columnAlpha)
    {
        if (topRow)
            run (f.totalTop, f.totalTop + 1, colour, (f.topAlpha * columnAlpha) >> 8);
        if (y2 - y1 == 1)
            run (y1, y2, colour, columnAlpha);
        else
            run (y1, y2, scaled (columnAlpha), whole);
        if (bottomRow)
            run (f.bottom, f.bottom + 1, colour, (f.bottomAlpha * columnAlpha) >> 8);
    };

    if (x == f.totalLeft && f.leftAlpha != 0)
    {
        edgeColumn (f.leftAlpha);
    }
    else if (x >= f.left && x < f.right)
    {
        if (topRow)
            run (f.totalTop, f.totalTop + 1, scaled (f.topAlpha), whole);
        run (y1, y2, colour, whole);
        if (bottomRow)
            run (f.bottom, f.bottom + 1, scaled (f.bottomAlpha), whole);
    }
    else if (x == f.right && f.rightAlpha != 0 && f.right < width)
    {
        edgeColumn (f.rightAlpha);
    }
}

void StackedFill::groupByColumn (int width, int height)
{
    // List the rectangles by the pixel columns they touch, keeping each column's in the
    // order they were added; what they do there is worked out column by column.
    const auto columnsOf = [width] (const Edges& f) { return std::pair { std::max (f.totalLeft, 0), std::min (f.totalRight, width) }; };
    const auto visible = [width, height] (const Edges& f)
    {
        return f.totalBottom > 0 && f.totalTop < height && f.totalRight > 0 && f.totalLeft < width;
    };

    columnStarts.assign ((size_t) width + 1, 0);
    for (const auto& rectangle : placed)
        if (visible (rectangle.edges))
            for (auto [x, end] = columnsOf (rectangle.edges); x < end; ++x)
                ++columnStarts[(size_t) x + 1];
    for (int x = 0; x < width; ++x)
        columnStarts[(size_t) x + 1] += columnStarts[(size_t) x];

    byColumn.resize ((size_t) columnStarts[(size_t) width]);
    nextInColumn.assign (columnStarts.begin(), columnStarts.end());
    for (int i = 0; i < (int) placed.size(); ++i)
        if (visible (placed[(size_t) i].edges))
            for (auto [x, end] = columnsOf (placed[(size_t) i].edges); x < end; ++x)
                byColumn[(size_t) nextInColumn[(size_t) x]++] = i;
}

void StackedFill::layColumns (const juce::Image::BitmapData& image, int firstColumn, int endColumn, juce::PixelARGB clearColour) const
{
    // Rows of the picture lie a power-of-two-like stride apart, so a tall column's pixels
    // crowd into a few cache sets. The runs of a few neighbouring columns are found
    // first and then written a band of rows at a time, whole cache lines together.
    constexpr int columnsAtOnce = 16, rowsAtOnce = 16;
    std::array<std::array<Run, maximumRuns>, columnsAtOnce> runs;
    std::array<int, columnsAtOnce> counts, next;

    for (int x0 = firstColumn; x0 < endColumn; x0 += columnsAtOnce)
    {
        const int columns = std::min (columnsAtOnce, endColumn - x0);
        int top = image.height, bottom = 0;
        for (int c = 0; c < columns; ++c)
        {
            counts[(size_t) c] = findRuns (image, x0 + c, clearColour, runs[(size_t) c].data());
            next[(size_t) c] = 0;
            if (counts[(size_t) c] > 0)
            {
                top = std::min (top, runs[(size_t) c][0].from);
                bottom = std::max (bottom, runs[(size_t) c][(size_t) counts[(size_t) c] - 1].to);
            }
        }

        for (int bandTop = top; bandTop < bottom; bandTop += rowsAtOnce)
        {
            const int bandBottom = std::min (bandTop + rowsAtOnce, bottom);
            for (int c = 0; c < columns; ++c)
            {
                const auto& columnRuns = runs[(size_t) c];
                auto& k = next[(size_t) c];
                for (; k < counts[(size_t) c] && columnRuns[(size_t) k].to <= bandTop; ++k) {}

                for (int j = k; j < counts[(size_t) c] && columnRuns[(size_t) j].from < bandBottom; ++j)
                {
                    const auto& run = columnRuns[(size_t) j];
                    const int until = std::min (run.to, bandBottom);
                    auto* pixel = image.getPixelPointer (x0 + c, std::max (run.from, bandTop));
                    for (int y = std::max (run.from, bandTop); y < until; ++y, pixel += image.lineStride)
                        reinterpret_cast<juce::PixelARGB*> (pixel)->set (run.colour);
                }
            }
        }
    }
}

int StackedFill::findRuns (const juce::Image::BitmapData& image, int x, juce::PixelARGB clearColour, Run* runs) const
{
    const int begin = columnStarts[(size_t) x], end = columnStarts[(size_t) x + 1];
    if (begin == end)
        return 0;

    const auto forEachSegment = [&] (auto&& use)
    {
        for (int i = begin; i < end; ++i)
            segmentsInColumn (placed[(size_t) byColumn[(size_t) i]], x, image.width, image.height, use);
    };

    std::array<Segment, maximumSegments> column;
    int count = 0;
    forEachSegment ([&] (const Segment& s)
    {
        if (count < maximumSegments)
            column[(size_t) count] = s;
        ++count;
    });

    // Too many to track in one mask (never in a trace): each pixel simply takes its
    // segments in turn, here and now.
    if (count > maximumSegments)
    {
        forEachSegment ([&] (const Segment& s)
        {
            for (int y = s.from; y < s.to; ++y)
                s.applyTo (*reinterpret_cast<juce::PixelARGB*> (image.getPixelPointer (x, y)));
        });
        return 0;
    }

    // Where each segment starts and ends, in row order: (row, segment, start or end).
    std::array<std::uint32_t, 2 * maximumSegments> events;
    for (int j = 0; j < count; ++j)
    {
        events[(size_t) (2 * j)] = ((std::uint32_t) column[(size_t) j].from << 8) | ((std::uint32_t) j << 1) | 1u;
        events[(size_t) (2 * j + 1)] = ((std::uint32_t) column[(size_t) j].to << 8) | ((std::uint32_t) j << 1);
    }
    std::sort (events.begin(), events.begin() + 2 * count);

    // Between two rows where something starts or ends, every pixel takes the same
    // segments, in the order they were added: one blend gives the colour of the run.
    int runCount = 0;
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
            column[(size_t) __builtin_ctzll (m)].applyTo (colour);

        runs[runCount++] = { row, (int) (events[(size_t) e] >> 8), colour };
    }
    return runCount;
}
} // namespace tube
