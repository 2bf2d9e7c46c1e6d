#pragma once

#include "pixels/RowSplitter.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace tube
{
/** The soft halo around the bright parts of the picture: two passes of a 5 × 5 box blur
    over the means of its 4 × 4 blocks, a grid of 160 × 120 cells of blue, green and red.

    compute() does all but the last pass down the columns; the shading finishes each row
    of cells as it needs it, while the picture's rows under it are still in the cache. */
class Glow
{
public:
    static constexpr int columns = 160, rows = 120;
    static constexpr int rowFloats = 3 * columns;

    Glow();

    /** The block means of `picture` (640 × 480) and the blur up to its last pass, in
        rows of cells through `splitter`. */
    void compute (const juce::Image::BitmapData& picture, pixels::RowSplitter& splitter);

    /** Finishes the blur of cell row `cellRow` and returns each cell's share of light at
        `glowAmount`, in sevenths of a byte (below 2300), blue, green and red per cell.
        Rows may be finished on different threads. */
    const std::int32_t* finishRow (int cellRow, float glowAmount);

private:
    std::vector<float> glow, glowTemp, glowLastRows;
    std::vector<std::int32_t> shares;
};
} // namespace tube
