#pragma once

#include "tube/FrameContext.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

struct TubeProbe;

namespace tube
{
/** The little oscilloscope on the test card's robot's chest. It always shows the live
    audio, also while the big one is held: in WAVE a short waveform from a rising zero
    crossing, in X-Y and LAB the beam's path, scaled to the loudest recent excursion. */
class ChestScope
{
public:
    ChestScope();

    /** The trace in robot space, within the chest screen (202, 236, 36, 26). */
    juce::Path trace (const FrameContext& frame);

private:
    friend struct ::TubeProbe; // lets tests look inside

    float envelope = 0.25f; // the level the trace is scaled to; falls with a half-life of 0.8 s
    std::vector<float> left, right;
};
} // namespace tube
