#pragma once

#include "pixels/RowSplitter.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

struct TubeProbe;

namespace tube
{
/** The tinted glass of a numbered channel with its grid, which the phosphor's light is
    added onto to make the oscilloscope's picture. */
class Graticule
{
public:
    Graticule();

    /** Draws the graticule of `channel` (0 … 5) unless it is the one drawn last. */
    void show (int channel);

    /** out = the graticule with `light` added, each byte saturating at 255. Notes in
        rowLit which rows of the light hold any. */
    void addLight (const juce::Image::BitmapData& light, const juce::Image::BitmapData& out, std::array<bool, 480>& rowLit,
                   pixels::RowSplitter& rows, bool wideRows) const;

private:
    friend struct ::TubeProbe; // lets tests look inside

    void findMarks();

    juce::Image image;
    int channel = -1;
    // Per row: where its line pixels start in `marks` and how many there are, or -1 for
    // a row that differs from the background too often to list.
    std::vector<std::pair<int, int>> rowMarks;
    std::vector<std::int16_t> marks;
    juce::uint32 background = 0;
    static constexpr int maxMarksInRow = 64;
};
} // namespace tube
