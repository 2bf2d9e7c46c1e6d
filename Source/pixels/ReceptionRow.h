#pragma once

#include "PictureSize.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <array>

namespace pixels
{
/** How far the unwobbled picture's ghost trails to the right, in pixels. */
constexpr int ghostOffset = 18;

/** How far a row can wobble sideways, in pixels: a sine of 5 and a jitter of 4. */
constexpr int maxShift = 10;

/** A picture row with black on either side, so that shifted reads need no checks. */
struct PaddedRow
{
    static constexpr int pad = 32;
    static_assert (maxShift <= pad && ghostOffset <= pad);

    std::array<juce::uint32, pictureWidth + 2 * pad> pixels;

    PaddedRow()
    {
        std::fill (pixels.begin(), pixels.begin() + pad, 0xff000000u);
        std::fill (pixels.end() - pad, pixels.end(), 0xff000000u);
    }

    juce::uint32* row() { return pixels.data() + pad; }
};

/** One row of weak reception, written over `out`: the row `in` (the row of a PaddedRow)
    shifted sideways by `shift` pixels, at most maxShift, with black where it uncovers an
    edge; its unshifted self blended in ghostOffset pixels to the right at ghostAlpha out
    of 256; and the haze laid over all as blendRun does. Each byte gets exactly the
    arithmetic of doing these one after the other, in one pass. */
void receiveRow (const juce::uint32* in, juce::uint32* out, int shift, juce::uint32 ghostAlpha, juce::PixelARGB hazeColour);
} // namespace pixels
