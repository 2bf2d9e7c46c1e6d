#pragma once

#include "FrameContext.h"
#include "FramePacing.h"
#include "FramePainter.h"
#include "Interference.h"
#include "card/TestCardChannel.h"
#include "effects/Overlays.h"
#include "glass/Glass.h"
#include "pixels/RowSplitter.h"
#include "pixels/WideRows.h"
#include "scope/Oscilloscope.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VantorelleProcessor;
struct TubeProbe;

/** The simulated picture tube: about 60 times a second it advances its own clock and
    its power, channel-change and hold state from the parameters, builds a 640 × 480
    picture from the captured audio and puts it onto the curved glass, whose finished
    frame paint() draws.

    It never writes to the processor; what it shows is a function of the captured
    audio, the eight parameter values and its own state. Everything runs on the message
    thread, except that while frames are costly a helper thread shares the per-pixel
    passes, each pass finished before the next step (pixels::RowSplitter).

    The tube keeps the power and channel state machines and the order of a frame's
    stages; its parts draw them. Each stage is handed what it needs of the frame in a
    tube::FrameContext. */
class Tube : public juce::Component,
             public juce::Timer
{
public:
    using ClockSource = tube::FramePacing::ClockSource;
    using HelperThread = tube::FramePacing::HelperThread;

    explicit Tube (VantorelleProcessor& processor,
                   ClockSource clockSource = [] { return juce::Time::getMillisecondCounterHiRes(); });
    ~Tube() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    /** One frame at `nowMs` on the clock source, as if the tube were showing. The timer
        calls it while the tube is on screen; tools and tests drive it directly. */
    void tickAt (double nowMs);

    /** The finished frame (null until the tube has a size). */
    const juce::Image& frame() const noexcept { return glass.frame(); }

    /** The cabinet artwork under the tube opening, the size of the component. */
    void setBackdrop (const juce::Image& image) { glass.setBackdrop (image); }

    /** Shows a knob's readout at the bottom left of the picture for 1.8 s. */
    void showReadout (const juce::String& text) { overlays.showReadout (text); }

    /** Makes the picture's noise (snow, flicker, which channel changes roll) repeatable,
        for rendering tools and tests; otherwise it is seeded randomly. */
    void setNoiseSeed (juce::int64 seed) { random.setSeed (seed); }

    void useHelperThread (HelperThread when);

    /** Whether the busiest per-pixel passes use the processor's wide vectors (AVX2) where
        it has them, as they do by default. Both ways give the same pixels. (Laying a
        colour over whole rows, pixels::blendRun, always uses them where it can.) */
    void useWideRows (bool use) { wideRows = use && pixels::widerows::available(); }

private:
    friend struct ::TubeProbe; // lets tests look inside

    using Waker = tube::FramePacing::Waker;
    void wakeIfShowing (Waker);
    void wake (double nowMs, Waker);
    void advanceState (double dt);
    /** Draws the frame; false when it is the one already drawn. */
    bool render();
    tube::FrameContext context();
    void showFrameNow();

    VantorelleProcessor& processor;
    tube::FramePacing pacing;

    // What every stage draws with.
    juce::Image screen, scratch;
    tube::Snow snow;
    juce::Random random;
    pixels::RowSplitter rows;
    bool wideRows = pixels::widerows::available();

    // The stages.
    tube::Oscilloscope scope;
    tube::TestCardChannel card;
    tube::Overlays overlays;
    tube::Glass glass;
    tube::FramePainter painter;

    // Power and channel.
    bool powered = false;     // on, switching on or switching off
    float powerLevel = 0.0f;  // progress 0 … 1 of the power animation
    int powerDirection = 0;   // +1 switching on, −1 switching off, 0 settled
    int channel = 0;          // the numbered channel shown, or last shown while onCard
    bool onCard = false;      // channel "U"
    double switchTime = 0.0;  // age of the running channel change; 0 when none runs
    int pendingChannel = 0;   // where the running change goes
    bool pendingCard = false;
    bool longSwitch = false;  // it ends with a full roll
    double clock = 0.0;       // seconds the tube has been showing
    double frameSeconds = 1.0 / 60.0;

    // Woken by the window's display refresh as well as by the timer (Tube.cpp says why).
    juce::VBlankAttachment displayRefresh { this, [this] { wakeIfShowing (Waker::displayRefresh); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tube)
};
