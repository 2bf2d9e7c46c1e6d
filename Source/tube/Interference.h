#pragma once

#include "tube/FrameContext.h"

#include <juce_graphics/juce_graphics.h>

namespace tube
{
/** Snow: a random grey on every 4 × 4 block of the picture, fresh each time it falls.
    A channel change and weak reception both bring it. */
class Snow
{
public:
    Snow();

    /** Mixes new snow into the frame's picture at `amount`, 0 (none) to 1 (snow alone).
        Takes one draw of the frame's generator per block, row by row. */
    void fall (const FrameContext& frame, float amount);

private:
    juce::Image cells; // one grey per block, in the first byte of each pixel
};

/** The picture moved down by `offset` lines, the lines pushed off the bottom coming back
    in at the top, with a black bar of `barHeight` lines where they meet (the vertical
    blanking between two frames) and, with `flash`, a bright line under it. */
void rollPicture (const FrameContext& frame, int offset, int barHeight, bool flash);
} // namespace tube
