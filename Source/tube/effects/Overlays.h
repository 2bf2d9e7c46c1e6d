#pragma once

#include "tube/FrameContext.h"

#include <juce_graphics/juce_graphics.h>

struct TubeProbe;

namespace tube
{
/** The lettering on the picture, in the pixel font: the channel's banner at the top
    right after a switch-on or a change of channel, the blinking "HOLD" marker and a
    knob's readout at the bottom. On channel "U" the whole picture is then dimmed a
    little, lettering included. */
class Overlays
{
public:
    /** What the lettering is about. */
    struct Shown
    {
        int channel;       // the numbered channel, 0 … 5
        bool onCard;       // channel "U" instead
        bool held;         // the oscilloscope's picture is held
        bool switchingOff;
    };

    /** The banner, for 2.2 s. */
    void showBanner();
    /** A knob's readout, for 1.8 s. */
    void showReadout (const juce::String& text);
    void countDown (double seconds);

    void draw (const FrameContext& frame, const Shown& shown) const;

    static juce::String bannerText (int channel, bool onCard);

private:
    friend struct ::TubeProbe; // lets tests look inside

    double bannerSeconds = 0.0;
    double readoutSeconds = 0.0;
    juce::String readout;
};
} // namespace tube
