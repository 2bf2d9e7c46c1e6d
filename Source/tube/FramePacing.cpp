#include "FramePacing.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace tube
{
namespace
{
constexpr int fastFrameMs = 16;
constexpr int slowFrameMs = 33;
// The timer wakes twice per fast frame and a frame is drawn once 80 % of its interval
// has passed. Some hosts (LV2 hosts among them) run our messages only when they call the
// editor's idle, at their own UI rate: a timer of a whole frame, which JUCE restarts when
// its callback finally runs, would miss every other call there.
constexpr double dueFraction = 0.8;
// A display refresh wakes a frame only later in its interval, so that a display faster
// than 60 Hz (a refresh every 6.9 ms at 144 Hz) cannot raise the rate past the timer's.
constexpr double refreshDueFraction = 0.9;
constexpr double maxFrameSeconds = 0.05; // a stalled message thread slows animations down instead of skipping
} // namespace

FramePacing::FramePacing (ClockSource clock)
    : clockSource (std::move (clock)), intervalMs (fastFrameMs)
{
    if (const auto nowMs = clockSource(); std::isfinite (nowMs))
        lastTickMs = nowMs;
}

void FramePacing::restAt (double nowMs)
{
    if (std::isfinite (nowMs))
        lastTickMs = nowMs;
}

bool FramePacing::wake (double nowMs, Waker waker)
{
    if (waker == Waker::timer)
        ++wakesSinceFrame;
    return frameIsDue (nowMs, waker);
}

bool FramePacing::frameIsDue (double nowMs, Waker waker) const
{
    // A frame that held the message thread for more than half its interval (on a very
    // slow machine, or a build for debugging) is followed by as long again at rest. An
    // LV2 host's idle call runs our messages until none are left, so with a frame always
    // due it would never return, and the host would stop answering.
    const auto elapsed = nowMs - lastTickMs;
    if (elapsed > 0.0)
        return elapsed >= (waker == Waker::timer ? dueFraction : refreshDueFraction) * intervalMs
            && elapsed >= 2.0 * lastTickHeldMs;

    // On a clock that stands still, has jumped back or reads NaN, the timer's wakes are
    // counted instead: then a frame comes one wake late. A clock that moves on decides
    // alone, or the timer, which wakes in each of the messages a busy thread delivers
    // late, would cut the rest short.
    return wakesSinceFrame > intervalMs / wakeMs;
}

double FramePacing::startFrame (double nowMs)
{
    // A clock that stands still, has gone back or reads NaN counts one frame interval,
    // so that the animations still run; one that has leapt ahead counts the longest frame.
    const auto elapsed = (nowMs - lastTickMs) / 1000.0;
    const auto seconds = elapsed > 0.0 ? std::min (elapsed, maxFrameSeconds) : intervalMs / 1000.0;
    if (std::isfinite (nowMs))
        lastTickMs = nowMs;
    wakesSinceFrame = 0;
    return seconds;
}

void FramePacing::govern (double frameStartMs)
{
    // Halve the frame rate on machines where a frame (the tick and the last paint) costs
    // more than 5 ms on average, and come back only once it costs less than 2.5 ms. A
    // window that cannot keep up would otherwise paint without pause, and the host's
    // other events (a click on the close button among them) would wait behind it.
    // What a hostile clock says a tick cost is bounded, so it can neither stick the
    // average at NaN nor hold the rate down for long.
    const auto cost = clockSource() - frameStartMs + paintCostMs;
    paintCostMs = 0.0;
    if (std::isfinite (cost))
        tickCostMs += 0.05 * (juce::jlimit (0.0, 100.0, cost) - tickCostMs);

    if (intervalMs == slowFrameMs && tickCostMs < 2.5)
        intervalMs = fastFrameMs;
    else if (intervalMs == fastFrameMs && tickCostMs > 5.0)
        intervalMs = slowFrameMs;

    // The helper thread shortens a frame but costs some CPU of its own (waking it, and
    // the pixels it reads from this thread's cache), so it joins only once frames cost
    // nearly enough to halve the rate, and leaves when they are well clear of that. It
    // also stays while the rate is halved: frames that cost a little over the 2.5 ms the
    // way back needs, as a busy host can make them, would otherwise keep the tube at
    // half rate long after whatever slowed it has passed.
    if (helperThread == HelperThread::whenFramesAreCostly)
    {
        const auto halved = intervalMs == slowFrameMs;
        if (! helpingNow && (tickCostMs > 4.5 || halved))
            helpingNow = true;
        else if (helpingNow && ! halved && tickCostMs < 3.0)
            helpingNow = false;
    }
}

void FramePacing::finishFrame (double frameStartMs)
{
    // A reading of a second or more, or none, is the clock leaping, not the frame.
    const auto heldMs = clockSource() - frameStartMs;
    lastTickHeldMs = heldMs >= 0.0 && heldMs < 1000.0 ? heldMs : 0.0;
}

void FramePacing::painted (double milliseconds)
{
    // Zoomed, paint scales the frame, which can cost more than drawing it.
    paintCostMs = std::isfinite (milliseconds) ? juce::jlimit (0.0, 100.0, milliseconds) : 0.0;
}

void FramePacing::useHelperThread (HelperThread when)
{
    helperThread = when;
    helpingNow = (when == HelperThread::always);
}
} // namespace tube
