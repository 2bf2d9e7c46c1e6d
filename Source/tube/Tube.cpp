#include "Tube.h"

#include "audio/PluginProcessor.h"
#include "effects/ChannelChange.h"
#include "effects/PowerAnimation.h"
#include "pixels/PictureSize.h"

#include <cmath>

namespace
{
constexpr double swapAfter = 0.12;        // a channel change shows the new channel after this long
constexpr double shortChangeEnds = 0.75;
constexpr double longChangeEnds = 0.95;
constexpr double switchOnSeconds = 0.9;
constexpr double switchOffSeconds = 0.55;

juce::Image pictureImage()
{
    return juce::Image (juce::Image::ARGB, pixels::pictureWidth, pixels::pictureHeight, true, juce::SoftwareImageType());
}

/** The host's sample rate as the windows of samples are measured with. A host may
    report nonsense; this keeps the arithmetic finite and the windows inside the ring
    whatever it says. */
double windowSampleRate (double reported)
{
    return std::isfinite (reported) && reported >= 1.0 ? std::min (reported, 10.0e6) : 48000.0;
}

tube::Display displayOf (float rawValue)
{
    switch (tube::stepOf (rawValue, 3))
    {
        case 0: return tube::Display::wave;
        case 2: return tube::Display::lab;
        default: return tube::Display::xy;
    }
}
} // namespace

Tube::Tube (VantorelleProcessor& owner, ClockSource clockSource)
    : processor (owner),
      pacing (std::move (clockSource)),
      screen (pictureImage()),
      scratch (pictureImage())
{
    rows.setEnabled (false); // until frames prove costly
    startTimer (tube::FramePacing::wakeMs);
    random.setSeedRandomly();
    setOpaque (true);
    // Zoomed, paint() may cover a fraction of a pixel past the tube's edge, with the same
    // cabinet artwork that lies there; clipping that at a fractional edge costs more.
    setPaintingIsUnclipped (true);

    const int c = tube::stepOf (processor.channelValue->load(), 6);
    channel = c < 6 ? c : 0;
    onCard = (c == 6);

    // Opening the editor with the set on plays the switch-on and shows the channel.
    if (processor.powerValue->load() > 0.5f)
    {
        powered = true;
        powerLevel = 0.0f;
        powerDirection = +1;
        overlays.showBanner();
    }
}

Tube::~Tube() = default;

void Tube::paint (juce::Graphics& g)
{
    const auto startMs = pacing.now();
    painter.paint (g, glass, *this);
    pacing.painted (pacing.now() - startMs);
}

void Tube::resized() { glass.setComponentSize (getWidth(), getHeight()); }

void Tube::useHelperThread (HelperThread when)
{
    pacing.useHelperThread (when);
    rows.setEnabled (pacing.helping());
}

void Tube::timerCallback()
{
    wakeIfShowing (Waker::timer);
}

// A host on Linux runs our message loop only in its own idle calls, about 60 a second.
// JUCE's timer thread sends one message when the first timer comes due, and when it
// arrives only the timers that were due at sending fire. When the window's display
// refresh came due just before this tube's timer, the tube slept through the call and
// a frame was lost; waking on either keeps a frame in every call.
void Tube::wakeIfShowing (Waker waker)
{
    const auto now = pacing.now();

    // A hidden tube does no work.
    if (! isShowing())
    {
        pacing.restAt (now);
        return;
    }

    wake (now, waker);
}

void Tube::wake (double nowMs, Waker waker)
{
    if (pacing.wake (nowMs, waker))
        tickAt (nowMs);
}

void Tube::tickAt (double nowMs)
{
    const auto dt = pacing.startFrame (nowMs);
    clock += dt;
    frameSeconds = std::max (dt, 0.001);

    advanceState (dt);
    glass.setPixelGrid (painter.wantedScale(), painter.wantedPhase());

    const auto drawn = render();
    rows.rest();
    pacing.govern (nowMs);
    rows.setEnabled (pacing.helping());
    if (drawn)
    {
        repaint();
        showFrameNow();
    }

    pacing.finishFrame (nowMs);
}

void Tube::showFrameNow()
{
    // Hosts on Linux run our message loop from their own idle calls, about 60 a second.
    // The window paints on a timer of its own, which in some calls fires before this
    // tube's or not at all; then the frame waited for the next call while the tube drew
    // another, and one frame in every few was never shown. Painting here shows each one.
    // As a paint at any other time, it is counted with the next tick.
    if (auto* peer = getPeer())
        peer->performAnyPendingRepaintsNow();
}

void Tube::advanceState (double dt)
{
    // Choosing "U" keeps the last numbered channel as the one to return to.
    const int c = tube::stepOf (processor.channelValue->load(), 6);
    const bool wantCard = (c == 6);
    const int wantChannel = c < 6 ? c : channel;

    scope.hold (processor.holdValue->load() > 0.5f, processor.capture);

    const auto power = processor.powerValue->load();
    if (power > 0.5f && (! powered || powerDirection < 0))
    {
        powered = true;
        powerDirection = +1;
        powerLevel = std::min (0.3f, powerLevel);
        overlays.showBanner();
        channel = wantChannel;
        onCard = wantCard;
        card.enter();
        switchTime = 0.0;
        scope.clearPhosphor();
    }
    else if (power <= 0.5f && powered && powerDirection >= 0)
    {
        // Also mid switch-on: the picture jumps to full size and then collapses.
        powerLevel = 1.0f;
        powerDirection = -1;
    }

    // A change of channel while one is running waits until it has ended.
    if (powered && powerDirection >= 0 && switchTime <= 0.0 && (wantChannel != channel || wantCard != onCard))
    {
        pendingChannel = wantChannel;
        pendingCard = wantCard;
        switchTime = 0.0001;
        longSwitch = random.nextBool();
        overlays.showBanner();
    }

    if (switchTime > 0.0)
    {
        switchTime += dt;

        if (switchTime > swapAfter && (channel != pendingChannel || onCard != pendingCard))
        {
            channel = pendingChannel;
            if (onCard != pendingCard)
                card.enter();
            onCard = pendingCard;
            scope.clearPhosphor();
        }

        if (switchTime > (longSwitch ? longChangeEnds : shortChangeEnds))
            switchTime = 0.0;
    }

    if (powerDirection != 0)
    {
        const auto seconds = powerDirection > 0 ? switchOnSeconds : switchOffSeconds;
        powerLevel += (float) (powerDirection * dt / seconds);

        if (powerLevel >= 1.0f)
        {
            powerLevel = 1.0f;
            powerDirection = 0;
        }
        else if (powerLevel <= 0.0f)
        {
            powerLevel = 0.0f;
            powerDirection = 0;
            powered = false;
        }
    }

    overlays.countDown (dt);
    if (onCard)
        card.advance (dt);
}

tube::FrameContext Tube::context()
{
    tube::Steps steps;
    steps.size = tube::stepOf (processor.sizeValue->load(), 8);
    steps.sweep = tube::stepOf (processor.sweepValue->load(), 8);
    steps.bright = tube::stepOf (processor.brightValue->load(), 7);
    steps.focus = tube::stepOf (processor.focusValue->load(), 7);
    steps.display = displayOf (processor.displayValue->load());

    return { processor.capture, windowSampleRate (processor.sampleRate.load()), steps, clock, frameSeconds,
             random, screen, scratch, snow, rows, wideRows };
}

bool Tube::render()
{
    if (frame().isNull())
        return false;

    // Switched off, the picture depends only on the size and the backdrop.
    if (! powered)
        return glass.showSwitchedOff();

    const auto frameContext = context();

    // The channel's picture: the snow burst of a channel change, the test card of
    // channel "U" or the oscilloscope.
    const auto s = switchTime;
    if (tube::channelchange::showsSnow (s))
        tube::channelchange::drawSnowBurst (frameContext);
    else if (onCard)
        card.draw (frameContext);
    else
        scope.draw (frameContext, channel);

    tube::channelchange::applyEffects (frameContext, s, longSwitch);
    overlays.draw (frameContext, { channel, onCard, scope.held(), powerDirection < 0 });

    if (powerDirection != 0)
        tube::power::applyAnimation (frameContext, powerLevel, powerDirection);

    glass.shade (frameContext, { powerLevel, powerDirection }, onCard);
    return true;
}
