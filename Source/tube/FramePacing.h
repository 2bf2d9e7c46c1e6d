#pragma once

#include <functional>

struct TubeProbe;

namespace tube
{
/** When the tube draws a frame, and with how many threads.

    The tube is woken by its timer (every wakeMs) and by the window's display refresh;
    this decides which wakes bring a frame, halves the frame rate while frames are
    costly, and says when the helper thread should share the per-pixel passes. It is
    plain logic on the clock it is given, so it can be driven by any clock. */
class FramePacing
{
public:
    /** Milliseconds on a free-running high-resolution clock. */
    using ClockSource = std::function<double()>;

    enum class Waker
    {
        timer,
        displayRefresh
    };

    /** When the per-pixel passes share their rows with a helper thread. */
    enum class HelperThread
    {
        whenFramesAreCostly, // the default: only while frames cost enough to endanger the full frame rate, or have halved it
        always,
        never
    };

    /** The timer's period. It wakes twice per fast frame; see FramePacing.cpp. */
    static constexpr int wakeMs = 8;

    explicit FramePacing (ClockSource clockSource);

    double now() const { return clockSource(); }

    /** The tube is not showing at nowMs: the next frame measures its length from here,
        so nothing jumps when it shows again. */
    void restAt (double nowMs);

    /** Counts a wake at nowMs and says whether it brings a frame. */
    bool wake (double nowMs, Waker waker);
    bool frameIsDue (double nowMs, Waker waker) const;

    /** A frame begins at nowMs. Returns its length in seconds, the time its animations
        advance by. */
    double startFrame (double nowMs);

    /** The frame that began at frameStartMs is drawn: weighs its cost, with the last
        paint's, and sets the frame rate and the helper thread. */
    void govern (double frameStartMs);

    /** The frame that began at frameStartMs is shown: how long it held the thread. */
    void finishFrame (double frameStartMs);

    /** What a paint of the window took, counted with the next frame. */
    void painted (double milliseconds);

    void useHelperThread (HelperThread when);
    bool helping() const noexcept { return helpingNow; }

    int frameIntervalMs() const noexcept { return intervalMs; }

private:
    friend struct ::TubeProbe; // lets tests look inside

    ClockSource clockSource;
    double lastTickMs = 0.0;
    int wakesSinceFrame = 0;    // of the timer, whose period is known
    double tickCostMs = 0.0;
    double lastTickHeldMs = 0.0; // the message thread's, the window's paint included
    double paintCostMs = 0.0;   // what the last paint took, until the next frame counts it
    int intervalMs;
    HelperThread helperThread = HelperThread::whenFramesAreCostly;
    bool helpingNow = false;
};
} // namespace tube
