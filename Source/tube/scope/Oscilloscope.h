#pragma once

#include "Graticule.h"
#include "ScopeSamples.h"
#include "SweepTrigger.h"
#include "pixels/StackedFill.h"
#include "tube/FrameContext.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

struct TubeProbe;

namespace tube
{
/** The oscilloscope of channels 1 to 6: the audio drawn as a glowing trace into the
    persistent phosphor, whose light fades with the afterglow, and added onto the
    channel's graticule.

    WAVE draws a triggered sweep of the mono signal, a column of light per pixel column;
    X-Y and LAB draw the beam's path, spot by spot. */
class Oscilloscope
{
public:
    Oscilloscope();

    /** The picture of `channel` (0 … 5) into the frame's screen. */
    void draw (const FrameContext& frame, int channel);

    /** Follows the hold switch: while it is on, the picture is drawn from a snapshot of
        the audio taken when it was turned on. */
    void hold (bool on, const CaptureRing& capture);
    bool held() const noexcept { return samples.held(); }

    /** Puts out all light: a new channel, or the set switched on. */
    void clearPhosphor();

private:
    friend struct ::TubeProbe; // lets tests look inside

    void drawWave (const FrameContext& frame, int channel, juce::Colour traceColour);
    void drawBeam (const FrameContext& frame, int channel, juce::Colour traceColour);
    void fadePhosphor (const FrameContext& frame, bool clearCompletely);

    juce::Image phosphor;
    // Per phosphor row: whether it held any light when the picture was last made from it.
    // Nothing draws into the phosphor between then and the next fade, and fading leaves a
    // dark row dark, so the fade passes over the rows that are dark.
    std::array<bool, 480> phosphorRowLit;
    Graticule graticule;
    ScopeSamples samples;
    SweepTrigger trigger;
    pixels::StackedFill stackedColumns;
    bool slowSweep = false;       // WAVE with a window of 200 ms or more, which rolls
    float scopeEnvelope = 0.25f;  // the loudest recent excursion, which X-Y and LAB are scaled to
};
} // namespace tube
