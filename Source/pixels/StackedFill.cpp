#include "StackedFill.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pixels
{
StackedFill::Segment::Segment (int fromRow, int toRow, juce::PixelARGB c, int extraAlpha)
    : from (fromRow), to (toRow), colour (c)
{
    // multiplyAlpha (m) scales by m + 1 out of 256, just as blending at m + 1 does.
    if (extraAlpha != wholeCoverage)
        colour.multiplyAlpha (extraAlpha - 1);
}

// In each pixel column it touches, a rectangle does up to three row runs (a partly
// covered top row, the solid rows, a partly covered bottom row), each with the
// operation that pixels::fillRect applies there. The cases mirror fillRect's branches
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
    int count = 0, topRow = image.height, bottomRow = 0;
    forEachSegment ([&] (const Segment& s)
    {
        if (count < maximumSegments)
            column[(size_t) count] = s;
        ++count;
        topRow = std::min (topRow, s.from);
        bottomRow = std::max (bottomRow, s.to);
    });

    // Too many to track in one mask, or too tall a column (neither ever in a trace): each
    // pixel simply takes its segments in turn, here and now.
    if (count > maximumSegments || bottomRow - topRow > maximumSpan)
    {
        forEachSegment ([&] (const Segment& s)
        {
            for (int y = s.from; y < s.to; ++y)
                s.applyTo (*reinterpret_cast<juce::PixelARGB*> (image.getPixelPointer (x, y)));
        });
        return 0;
    }

    // The rows where segments start or end, marked in a bitmap, with the segments that
    // start and that end at each: walking the marks upwards visits them in row order.
    std::array<std::uint64_t, maximumSpan / 64 + 1> marked {};
    std::array<std::uint64_t, maximumSpan + 1> starting, ending;
    const auto mark = [&] (int row, int segment, bool starts)
    {
        const auto r = (size_t) (row - topRow);
        auto& word = marked[r / 64];
        const auto rowBit = std::uint64_t { 1 } << (r % 64);
        if ((word & rowBit) == 0)
        {
            word |= rowBit;
            starting[r] = ending[r] = 0;
        }
        (starts ? starting : ending)[r] |= std::uint64_t { 1 } << segment;
    };
    for (int j = 0; j < count; ++j)
    {
        mark (column[(size_t) j].from, j, true);
        mark (column[(size_t) j].to, j, false);
    }

    // Between two marked rows every pixel takes the same segments, in the order they were
    // added: one blend gives the colour of the run. From one run to the next only a few
    // segments start or end, so the colours after each covering segment are kept, and a
    // run's blending picks up after the last segment before the first that changed.
    const auto below = [] (int segment) { return segment >= 64 ? ~std::uint64_t {} : (std::uint64_t { 1 } << segment) - 1; };
    std::array<juce::PixelARGB, maximumSegments + 1> colourAfter;
    colourAfter[0] = clearColour;

    int runCount = 0;
    std::uint64_t covering = 0;
    for (size_t w = 0; w < marked.size(); ++w)
    {
        for (auto bits = marked[w]; bits != 0; bits &= bits - 1)
        {
            const auto r = w * 64 + (size_t) __builtin_ctzll (bits);
            const int row = topRow + (int) r;
            if (covering != 0)
                runs[runCount - 1].to = row;

            const auto changed = starting[r] | ending[r];
            covering = (covering & ~ending[r]) | starting[r];
            if (covering == 0)
                continue;

            const auto unchanged = below (__builtin_ctzll (changed));
            auto done = __builtin_popcountll (covering & unchanged);
            auto colour = colourAfter[(size_t) done];
            for (auto m = covering & ~unchanged; m != 0; m &= m - 1)
            {
                column[(size_t) __builtin_ctzll (m)].applyTo (colour);
                colourAfter[(size_t) ++done] = colour;
            }
            runs[runCount++] = { row, row, colour };
        }
    }
    return runCount;
}
} // namespace pixels
