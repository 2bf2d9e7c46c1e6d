#pragma once

#include "glass/Glass.h"
#include "pixels/PictureScaler.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tube
{
/** Puts the finished frame into the window, at whatever zoom the window is painted.

    At zoom 1 the frame is copied 1:1. Zoomed, it goes onto whole device pixels: zoomed
    out, the glass is asked to draw its frames at the device's size (the pixel grid this
    wants), which costs less than the design size and needs no scaling here; zoomed in,
    there is no more to the picture than at the design size, so the frame is scaled up
    in one cheap pass. */
class FramePainter
{
public:
    /** Paints the glass's frame over `component`, the tube, in g. */
    void paint (juce::Graphics& g, const Glass& glass, const juce::Component& component);

    /** The pixel grid the last paint asked the glass for. */
    float wantedScale() const noexcept { return scale; }
    juce::Point<float> wantedPhase() const noexcept { return phase; }

private:
    float scale = 1.0f;
    juce::Point<float> phase;
    pixels::PictureScaler scaler;
};
} // namespace tube
