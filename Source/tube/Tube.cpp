#include "Tube.h"

#include "PhosphorChannels.h"
#include "PluginProcessor.h"

#include <cmath>

namespace
{
constexpr int fastFrameMs = 16;
constexpr int slowFrameMs = 33;
// The timer wakes twice per fast frame and a frame is drawn once 80 % of its interval
// has passed. Some hosts (LV2 hosts among them) run our messages only when they call the
// editor's idle, at their own UI rate: a timer of a whole frame, which JUCE restarts when
// its callback finally runs, would miss every other call there.
constexpr int wakeMs = 8;
constexpr double dueFraction = 0.8;
// A display refresh wakes a frame only later in its interval, so that a display faster
// than 60 Hz (a refresh every 6.9 ms at 144 Hz) cannot raise the rate past the timer's.
constexpr double refreshDueFraction = 0.9;
constexpr double maxTickSeconds = 0.05;   // a stalled message thread slows animations down instead of skipping
constexpr double bannerDuration = 2.2;
constexpr double readoutDuration = 1.8;
constexpr double swapAfter = 0.12;        // a channel change shows the new channel after this long
constexpr double shortChangeEnds = 0.75;
constexpr double longChangeEnds = 0.95;
constexpr double switchOnSeconds = 0.9;
constexpr double switchOffSeconds = 0.55;

juce::Image pictureImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

void fillOpaqueBlack (juce::Image& image)
{
    image.clear (image.getBounds(), juce::Colours::black);
}
} // namespace

Tube::Tube (VantorelleProcessor& owner, ClockSource clockToUse)
    : processor (owner),
      screen (pictureImage (tube::pictureWidth, tube::pictureHeight)),
      phosphor (pictureImage (tube::pictureWidth, tube::pictureHeight)),
      graticule (pictureImage (tube::pictureWidth, tube::pictureHeight)),
      scratch (pictureImage (tube::pictureWidth, tube::pictureHeight)),
      snow (pictureImage (160, 120)),
      glow (57600, 0.0f),
      glowTemp (57600, 0.0f),
      glowLastRows (57600, 0.0f),
      glowShares (57600, 0),
      litPicture ((size_t) tube::pictureWidth * (size_t) tube::pictureHeight, 0),
      workLeft ((size_t) CaptureRing::capacity, 0.0f),
      workRight ((size_t) CaptureRing::capacity, 0.0f),
      heldLeft ((size_t) CaptureRing::capacity, 0.0f),
      heldRight ((size_t) CaptureRing::capacity, 0.0f),
      clockSource (std::move (clockToUse))
{
    rows.setEnabled (false); // until frames prove costly
    phosphorRowLit.fill (true);
    startTimer (wakeMs);
    random.setSeedRandomly();
    fillOpaqueBlack (phosphor);
    setOpaque (true);
    // Zoomed, paint() may cover a fraction of a pixel past the tube's edge, with the same
    // cabinet artwork that lies there; clipping that at a fractional edge costs more.
    setPaintingIsUnclipped (true);

    const int c = stepOf (processor.channelValue->load(), 6);
    channel = c < 6 ? c : 0;
    onCard = (c == 6);

    // Opening the editor with the set on plays the switch-on and shows the channel.
    if (processor.powerValue->load() > 0.5f)
    {
        powered = true;
        powerLevel = 0.0f;
        powerDirection = +1;
        bannerSeconds = bannerDuration;
    }

    if (const auto now = clockSource(); std::isfinite (now))
        lastTickMs = now;
}

Tube::~Tube() = default;

void Tube::paint (juce::Graphics& g)
{
    const auto startMs = clockSource();
    drawFrame (g);

    // Zoomed, paint scales the frame, which can cost more than drawing it; the governor
    // counts it with the next tick.
    const auto spent = clockSource() - startMs;
    paintCostMs = std::isfinite (spent) ? juce::jlimit (0.0, 100.0, spent) : 0.0;
}

void Tube::drawFrame (juce::Graphics& g)
{
    if (output.isNull())
    {
        g.fillAll (juce::Colours::black);
        return;
    }

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (std::abs (scale - 1.0f) < 0.002f || ! (scale > 0.0f) || ! std::isfinite (scale))
    {
        wantedScale = 1.0f;
        wantedPhase = {};
        if (glassScale == 1.0f)
            g.drawImageAt (output, 0, 0);
        else
            g.drawImage (output, getLocalBounds().toFloat()); // until the next frame is drawn 1:1
        return;
    }

    // Zoomed: the frame goes onto whole device pixels. Where the window's pixels begin
    // relative to this tube follows from where the tube lies in its top-level component,
    // which the window's peer paints from its origin.
    const auto* top = getTopLevelComponent();
    const auto inTop = top->getLocalArea (this, getLocalBounds().toFloat());
    const auto peerScale = scale * (float) getWidth() / std::max (inTop.getWidth(), 1.0f);
    const auto origin = inTop.getPosition() * peerScale;
    const juce::Point<float> phase { origin.x - std::floor (origin.x), origin.y - std::floor (origin.y) };

    // Zoomed out, the frames are drawn at the device's size, which costs less than the
    // design size and needs no scaling here. Zoomed in, there is no more to the picture
    // than at the design size, so the frame is scaled up in one cheap pass.
    const auto zoomedOut = scale < 1.0f;
    wantedScale = zoomedOut ? scale : 1.0f;
    wantedPhase = zoomedOut ? phase : juce::Point<float>();

    g.addTransform (juce::AffineTransform::scale (1.0f / scale));
    if (glassScale == scale && glassPhase == phase)
        g.drawImageTransformed (output, juce::AffineTransform::translation (-phase.x, -phase.y));
    else if (glassScale == 1.0f)
        g.drawImageTransformed (scaler.scale (output, scale, phase), juce::AffineTransform::translation (-phase.x, -phase.y));
    else // drawn for another zoom, until the next frame
        g.drawImage (output, juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth() * scale, (float) getHeight() * scale));
}

void Tube::resized() { makeWarp(); }

void Tube::setBackdrop (const juce::Image& image)
{
    if (image == backdrop)
        return;

    backdrop = image;
    makeWarp();
}

void Tube::useHelperThread (HelperThread when)
{
    helperThread = when;
    helping = (when == HelperThread::always);
    rows.setEnabled (helping);
}

void Tube::showReadout (const juce::String& text)
{
    readout = text;
    readoutSeconds = readoutDuration;
}

int Tube::stepOf (float rawValue, int highestStep) noexcept
{
    // A host may write anything into a raw value: NaN and anything below zero count as
    // the lowest step, anything beyond the range as the highest.
    if (! (rawValue > 0.0f))
        return 0;

    return rawValue >= (float) highestStep ? highestStep : (int) rawValue;
}

juce::Colour Tube::phosphorColour (int channelIndex, float hueOffset) const
{
    const auto& row = tube::channels[juce::jlimit (0, 5, channelIndex)];

    if (row.red < 0.0f)
    {
        const auto hue = (float) std::fmod (clock * 0.11 + hueOffset, 1.0);
        return juce::Colour::fromHSV (hue, 1.0f, 1.0f, 1.0f).interpolatedWith (juce::Colours::white, 0.12f);
    }

    return juce::Colour::fromFloatRGBA (row.red, row.green, row.blue, 1.0f);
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
    const auto now = clockSource();

    // A hidden tube does no work; the next shown tick measures from here, so nothing jumps.
    if (! isShowing())
    {
        if (std::isfinite (now))
            lastTickMs = now;
        return;
    }

    wake (now, waker);
}

void Tube::wake (double nowMs, Waker waker)
{
    if (waker == Waker::timer)
        ++wakesSinceFrame;
    if (frameIsDue (nowMs, waker))
        tickAt (nowMs);
}

bool Tube::frameIsDue (double nowMs, Waker waker) const
{
    // A frame that held the message thread for more than half its interval (on a very
    // slow machine, or a build for debugging) is followed by as long again at rest. An
    // LV2 host's idle call runs our messages until none are left, so with a frame always
    // due it would never return, and the host would stop answering.
    const auto elapsed = nowMs - lastTickMs;
    if (elapsed > 0.0)
        return elapsed >= (waker == Waker::timer ? dueFraction : refreshDueFraction) * frameIntervalMs
            && elapsed >= 2.0 * lastTickHeldMs;

    // On a clock that stands still, has jumped back or reads NaN, the timer's wakes are
    // counted instead: then a frame comes one wake late. A clock that moves on decides
    // alone, or the timer, which wakes in each of the messages a busy thread delivers
    // late, would cut the rest short.
    return wakesSinceFrame > frameIntervalMs / wakeMs;
}

void Tube::tickAt (double nowMs)
{
    // A clock that stands still, has gone back or reads NaN counts one frame interval,
    // so that the animations still run; one that has leapt ahead counts the longest tick.
    const auto elapsed = (nowMs - lastTickMs) / 1000.0;
    const auto dt = elapsed > 0.0 ? std::min (elapsed, maxTickSeconds) : frameIntervalMs / 1000.0;
    if (std::isfinite (nowMs))
        lastTickMs = nowMs;
    wakesSinceFrame = 0;
    clock += dt;
    frameSeconds = std::max (dt, 0.001);

    advanceState (dt);

    if (wantedScale != glassScale || wantedPhase != glassPhase)
    {
        glassScale = wantedScale;
        glassPhase = wantedPhase;
        makeWarp();
    }

    const auto drawn = render();
    rows.rest();
    governFrameRate (nowMs);
    if (drawn)
    {
        repaint();
        showFrameNow();
    }

    // A reading of a second or more, or none, is the clock leaping, not the tick.
    const auto heldMs = clockSource() - nowMs;
    lastTickHeldMs = heldMs >= 0.0 && heldMs < 1000.0 ? heldMs : 0.0;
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
    focusAmount = (float) stepOf (processor.focusValue->load(), 7) / 7.0f;

    // Choosing "U" keeps the last numbered channel as the one to return to.
    const int c = stepOf (processor.channelValue->load(), 6);
    const bool wantCard = (c == 6);
    const int wantChannel = c < 6 ? c : channel;

    const bool holdOn = processor.holdValue->load() > 0.5f;
    if (holdOn && ! held)
    {
        readNewest (processor.capture, CaptureRing::capacity, heldLeft.data(), heldRight.data());
        held = true;
        triggerShapeValid = false;
    }
    else if (! holdOn && held)
    {
        held = false;
        triggerShapeValid = false;
    }

    const auto power = processor.powerValue->load();
    if (power > 0.5f && (! powered || powerDirection < 0))
    {
        powered = true;
        powerDirection = +1;
        powerLevel = std::min (0.3f, powerLevel);
        bannerSeconds = bannerDuration;
        channel = wantChannel;
        onCard = wantCard;
        cardTime = 0.0;
        switchTime = 0.0;
        fillOpaqueBlack (phosphor);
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
        bannerSeconds = bannerDuration;
    }

    if (switchTime > 0.0)
    {
        switchTime += dt;

        if (switchTime > swapAfter && (channel != pendingChannel || onCard != pendingCard))
        {
            channel = pendingChannel;
            if (onCard != pendingCard)
                cardTime = 0.0;
            onCard = pendingCard;
            fillOpaqueBlack (phosphor);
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

    bannerSeconds = std::max (0.0, bannerSeconds - dt);
    readoutSeconds = std::max (0.0, readoutSeconds - dt);
    if (onCard)
        cardTime += dt;
}

bool Tube::render()
{
    if (output.isNull())
        return false;

    // Switched off, the picture depends only on the size and the backdrop.
    if (! powered)
    {
        if (outputShowsSwitchedOff)
            return false;
        drawSwitchedOff();
        outputShowsSwitchedOff = true;
        return true;
    }
    outputShowsSwitchedOff = false;

    if (channel != graticuleChannel)
        buildGraticule();

    // The channel's picture: the snow burst of a channel change, the test card of
    // channel "U" or the oscilloscope.
    const auto s = switchTime;
    if (s > 0.05 && s < 0.34)
        drawChannelChangeSnow();
    else if (onCard)
        drawTestCard();
    else
        drawOscilloscope();

    applyChannelChangeEffects (s);
    drawOverlays();

    if (powerDirection != 0)
        applyPowerAnimation();

    computeGlow();
    shadeOntoGlass();
    return true;
}

void Tube::governFrameRate (double tickStartMs)
{
    // Halve the frame rate on machines where a frame (the tick and the last paint) costs
    // more than 5 ms on average, and come back only once it costs less than 2.5 ms. A
    // window that cannot keep up would otherwise paint without pause, and the host's
    // other events (a click on the close button among them) would wait behind it.
    // What a hostile clock says a tick cost is bounded, so it can neither stick the
    // average at NaN nor hold the rate down for long.
    const auto cost = clockSource() - tickStartMs + paintCostMs;
    paintCostMs = 0.0;
    if (std::isfinite (cost))
        tickCostMs += 0.05 * (juce::jlimit (0.0, 100.0, cost) - tickCostMs);

    if (frameIntervalMs == slowFrameMs && tickCostMs < 2.5)
        frameIntervalMs = fastFrameMs;
    else if (frameIntervalMs == fastFrameMs && tickCostMs > 5.0)
        frameIntervalMs = slowFrameMs;

    // The helper thread shortens a frame but costs some CPU of its own (waking it, and
    // the pixels it reads from this thread's cache), so it joins only once frames cost
    // nearly enough to halve the rate, and leaves when they are well clear of that. It
    // also stays while the rate is halved: frames that cost a little over the 2.5 ms the
    // way back needs, as a busy host can make them, would otherwise keep the tube at
    // half rate long after whatever slowed it has passed.
    if (helperThread == HelperThread::whenFramesAreCostly)
    {
        const auto halved = frameIntervalMs == slowFrameMs;
        if (! helping && (tickCostMs > 4.5 || halved))
            helping = true;
        else if (helping && ! halved && tickCostMs < 3.0)
            helping = false;
        rows.setEnabled (helping);
    }
}
