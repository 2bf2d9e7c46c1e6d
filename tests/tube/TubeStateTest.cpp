#include "TubeProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

// The tube's clock, power and channel-change state machines, hold, and the frame-rate
// governor, all on a virtual clock.

namespace
{
struct TubeState : testing::Test
{
    TubeFixture f;
    TubeProbe probe = f.probe();

    /** Ticks in steps of `step` until `done` or `limit` seconds; returns the time taken. */
    double tickUntil (const std::function<bool()>& done, double step = 0.01, double limit = 5.0)
    {
        double t = 0.0;
        while (! done() && t < limit)
        {
            f.tick (step);
            t += step;
        }
        return t;
    }
};
} // namespace

TEST_F (TubeState, OpensSwitchingOnWithTheBanner)
{
    EXPECT_TRUE (probe.powered());
    EXPECT_EQ (probe.powerDirection(), +1);
    EXPECT_EQ (probe.powerLevel(), 0.0f);
    EXPECT_EQ (probe.bannerSeconds(), 2.2);

    // Switching on takes 0.9 s from level 0.
    const auto took = tickUntil ([&] { return probe.powerDirection() == 0; });
    EXPECT_NEAR (took, 0.9, 0.011);
    EXPECT_EQ (probe.powerLevel(), 1.0f);
}

TEST (TubeOpening, WithPowerOffShowsTheDarkScreenAndNoBanner)
{
    TubeFixture f (48000.0, [] (VantorelleProcessor& p) { testing_support::setPlain (p, "power", 0.0f); });
    auto probe = f.probe();
    EXPECT_FALSE (probe.powered());
    EXPECT_EQ (probe.bannerSeconds(), 0.0);

    f.tick();
    const auto& frame = f.tube->frame();
    EXPECT_EQ (frame.getPixelAt (322, 241), juce::Colour (0xff000000));
    EXPECT_EQ (frame.getPixelAt (100, 400), juce::Colour (0xff000000));
}

TEST_F (TubeState, LateTickAdvancesAnimationsByAtMostFiftyMilliseconds)
{
    f.tick (0.1); // settle the first measurement
    const auto clockBefore = probe.clock();
    const auto levelBefore = probe.powerLevel();

    f.tick (0.2); // a tick 200 ms late

    EXPECT_NEAR (probe.clock() - clockBefore, 0.05, 1e-12);
    EXPECT_NEAR (probe.powerLevel() - levelBefore, 0.05 / 0.9, 1e-6);
}

TEST_F (TubeState, ChannelChangeSwapsAfterAFractionAndEndsOnTime)
{
    std::set<bool> kindsSeen;

    for (juce::int64 seed = 1; seed <= 16 && kindsSeen.size() < 2; ++seed)
    {
        TubeFixture g;
        auto p = g.probe();
        g.run (1.0); // switched on
        p.seedRandom (seed * 0x9e3779b97f4a7c1LL); // small seeds give the same first draws

        g.set ("channel", (float) (seed % 5 + 1));
        const int wanted = (int) (seed % 5 + 1);

        double elapsed = 0.0;
        bool swapped = false;
        g.tick (0.01);
        ASSERT_GT (p.switchTime(), 0.0);
        const bool isLong = p.longSwitch();
        kindsSeen.insert (isLong);
        elapsed = p.switchTime();

        while (p.switchTime() > 0.0)
        {
            const auto before = p.switchTime();
            EXPECT_EQ (p.channel(), before > 0.12 ? wanted : 0) << "at " << before;
            swapped = swapped || p.channel() == wanted;
            g.tick (0.01);
            if (p.switchTime() > 0.0)
                elapsed = p.switchTime();
        }

        EXPECT_TRUE (swapped);
        EXPECT_EQ (p.channel(), wanted);
        // The last running value lies within one tick of the end.
        const auto end = isLong ? 0.95 : 0.75;
        EXPECT_LE (elapsed, end + 1e-9);
        EXPECT_GT (elapsed, end - 0.01 - 1e-9);
    }

    EXPECT_EQ (kindsSeen.size(), 2u) << "both short and long changes should occur";
}

TEST_F (TubeState, ASecondChannelStepWaitsForTheFirstChangeToEnd)
{
    f.run (1.0);
    f.set ("channel", 1.0f);
    f.tick (0.05);
    f.set ("channel", 2.0f);
    tickUntil ([&] { return probe.switchTime() == 0.0; });
    EXPECT_EQ (probe.channel(), 1);

    f.tick (0.01); // the waiting step starts a change of its own
    EXPECT_GT (probe.switchTime(), 0.0);
    tickUntil ([&] { return probe.switchTime() == 0.0; });
    EXPECT_EQ (probe.channel(), 2);
}

TEST_F (TubeState, ChoosingTheTestCardKeepsTheLastNumberedChannel)
{
    f.run (1.0);
    f.set ("channel", 2.0f);
    tickUntil ([&] { return probe.switchTime() == 0.0 && probe.channel() == 2; });

    f.set ("channel", 6.0f);
    f.tick (0.01);
    tickUntil ([&] { return probe.switchTime() == 0.0; });
    EXPECT_TRUE (probe.onCard());
    EXPECT_EQ (probe.channel(), 2);

    // Back to the same number: only the card goes away.
    f.set ("channel", 2.0f);
    f.tick (0.01);
    tickUntil ([&] { return probe.switchTime() == 0.0; });
    EXPECT_FALSE (probe.onCard());
    EXPECT_EQ (probe.channel(), 2);
}

TEST_F (TubeState, SwitchingOffDuringSwitchingOnJumpsToFullThenCollapses)
{
    f.run (0.3);
    ASSERT_EQ (probe.powerDirection(), +1);

    f.set ("power", 0.0f);
    f.tick (0.01);
    EXPECT_EQ (probe.powerDirection(), -1);
    EXPECT_NEAR (probe.powerLevel(), 1.0f - 0.01f / 0.55f, 1e-5f);

    const auto took = tickUntil ([&] { return ! probe.powered(); }) + 0.01;
    EXPECT_NEAR (took, 0.55, 0.011);
    EXPECT_EQ (probe.powerLevel(), 0.0f);
    EXPECT_EQ (probe.powerDirection(), 0);
}

TEST_F (TubeState, SwitchingOnDuringSwitchingOffRestartsFromAtMostThreeTenths)
{
    f.run (1.0);
    f.set ("power", 0.0f);
    f.run (0.2);
    ASSERT_EQ (probe.powerDirection(), -1);
    ASSERT_GT (probe.powerLevel(), 0.3f);

    f.set ("power", 1.0f);
    f.tick (0.01);
    EXPECT_EQ (probe.powerDirection(), +1);
    EXPECT_NEAR (probe.powerLevel(), 0.3f + 0.01f / 0.9f, 1e-5f);
    EXPECT_EQ (probe.bannerSeconds(), 2.2 - 0.01);
}

TEST_F (TubeState, NoChannelChangeStartsWhileSwitchingOff)
{
    f.run (1.0);
    f.set ("power", 0.0f);
    f.tick (0.01);
    f.set ("channel", 3.0f);
    f.run (0.2);
    EXPECT_EQ (probe.switchTime(), 0.0);
    EXPECT_EQ (probe.channel(), 0);
}

TEST_F (TubeState, GovernorDropsToThirtyFramesAndComesBack)
{
    EXPECT_EQ (probe.frameIntervalMs(), 16);

    f.extraCostMs = 10.0; // every tick now costs 10 ms
    int ticks = 0;
    while (probe.frameIntervalMs() == 16 && ticks < 100)
    {
        f.tick();
        ++ticks;
    }
    EXPECT_EQ (ticks, 14); // the smoothed cost passes 5 ms on the 14th tick
    EXPECT_EQ (probe.frameIntervalMs(), 33);

    f.extraCostMs = 1.0;
    ticks = 0;
    while (probe.frameIntervalMs() == 33 && ticks < 100)
    {
        f.tick();
        ++ticks;
    }
    EXPECT_LT (probe.tickCostMs(), 2.5);
    EXPECT_GT (ticks, 10);
    EXPECT_EQ (probe.frameIntervalMs(), 16);
}

// A frame that holds the message thread for most of its interval is followed by as long
// again at rest: an LV2 host's idle call, which runs our messages until none are left,
// would otherwise never return.
TEST_F (TubeState, AFrameThatHoldsTheMessageThreadLongIsFollowedByRest)
{
    f.extraCostMs = 40.0;
    f.tick();
    ASSERT_NEAR (probe.lastTickHeldMs(), 40.0, 1.0e-9);

    // The tick began at nowMs and ended 40 ms later. Messages that come late meanwhile
    // wake the timer in each of them; that brings no frame early.
    const auto clockAtLastFrame = probe.clock();
    for (double after = 42.0; after < 80.0; after += 3.0)
        probe.wake (f.nowMs + after);
    EXPECT_EQ (probe.clock(), clockAtLastFrame);
    for (const auto due : { &TubeProbe::frameIsDue, &TubeProbe::frameIsDueOnDisplayRefresh })
        EXPECT_TRUE ((probe.*due) (f.nowMs + 80.0));

    // The next cheap frame ends the rest at once.
    f.extraCostMs = 1.0;
    f.tick();
    EXPECT_TRUE (probe.frameIsDue (f.nowMs + 16.0));
}

TEST_F (TubeState, HelperThreadJoinsOnlyWhileFramesAreCostly)
{
    // What each tick costs, in turn, and whether the helper thread is drawing with the
    // tube after a second of such ticks: it joins above 4.5 ms and leaves below 3 ms, but
    // not while the rate is halved (from 9 ms a tick until below 2.5 ms).
    const struct { double costMs; bool helping; } steps[] = {
        { 1.0, false }, { 4.2, false }, { 4.8, true }, { 3.5, true }, { 2.0, false }, { 9.0, true }, { 2.7, true }, { 0.0, false },
    };

    for (const auto& step : steps)
    {
        f.extraCostMs = step.costMs;
        f.run (1.0);
        EXPECT_EQ (probe.helping(), step.helping) << step.costMs << " ms a tick";
    }

    // Told which, the tube keeps to it whatever frames cost.
    for (const auto& [when, helping] : { std::pair { Tube::HelperThread::always, true }, std::pair { Tube::HelperThread::never, false } })
    {
        f.tube->useHelperThread (when);
        for (const auto cost : { 9.0, 0.0 })
        {
            f.extraCostMs = cost;
            f.run (1.0);
            EXPECT_EQ (probe.helping(), helping) << cost << " ms a tick";
        }
    }
}

// The timer wakes every 8 ms and draws a frame once most of its interval has passed, so
// a host that delivers our messages only at its own 60 Hz idle gets a frame at every call.
// A display refresh draws one a little later in the interval: still at every host idle
// call, but not at every other refresh of a 144 Hz display.
TEST_F (TubeState, FramesAreDueAfterMostOfTheirInterval)
{
    f.tick();
    const auto last = f.nowMs;
    const struct { double after; bool onTimer, onRefresh; } atFastRate[] = {
        { 8.0, false, false }, { 12.7, false, false }, { 12.8, true, false }, { 13.9, true, false },
        { 14.5, true, true }, { 16.4, true, true }, { 24.0, true, true },
    };
    for (const auto& [after, onTimer, onRefresh] : atFastRate)
    {
        EXPECT_EQ (probe.frameIsDue (last + after), onTimer) << after << " ms after the last frame";
        EXPECT_EQ (probe.frameIsDueOnDisplayRefresh (last + after), onRefresh) << after << " ms after the last frame";
    }

    f.extraCostMs = 10.0;
    for (int i = 0; i < 20; ++i)
        f.tick();
    ASSERT_EQ (probe.frameIntervalMs(), 33);
    for (const auto due : { &TubeProbe::frameIsDue, &TubeProbe::frameIsDueOnDisplayRefresh })
    {
        EXPECT_FALSE ((probe.*due) (f.nowMs + 16.7)); // every other idle call at half rate
        EXPECT_TRUE ((probe.*due) (f.nowMs + 33.3));
    }
}

// On a clock that stands still, a frame comes after a few of the timer's wakes, whose
// period is known; the display's refreshes, of unknown rate, do not count towards it.
TEST_F (TubeState, OnAStandingClockOnlyTheTimersWakesBringAFrame)
{
    f.tick();
    const auto clock = probe.clock();
    for (int i = 0; i < 10; ++i)
        probe.wakeOnDisplayRefresh (f.nowMs);
    EXPECT_EQ (probe.clock(), clock);

    for (int i = 0; i < 3; ++i)
        probe.wake (f.nowMs);
    EXPECT_GT (probe.clock(), clock);
}

TEST_F (TubeState, HiddenTubeDoesNoWork)
{
    f.run (0.5);
    const auto clock = probe.clock();
    f.nowMs += 5000.0;
    f.tube->timerCallback(); // not on screen
    EXPECT_EQ (probe.clock(), clock);

    // The next shown tick measures from the hidden one: no jump.
    f.tick (0.01);
    EXPECT_NEAR (probe.clock() - clock, 0.01, 1e-9);
}

// The clock comes from the system, and systems misbehave: whatever it reads, frames keep
// coming, time in the picture keeps moving and stays a number, and a good clock afterwards
// finds everything as it should be.
TEST_F (TubeState, HostileClockNeverStopsThePicture)
{
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto start = f.nowMs;

    struct Stretch
    {
        const char* what;
        std::function<double (int)> reading; // the clock at the timer's n-th wake
        double extraCostMs = 0.0;
    };
    const Stretch stretches[] = {
        { "jumped back an hour", [start] (int n) { return start - 3.6e6 + 8.0 * n; } },
        { "standing still", [start] (int) { return start; } },
        { "reading NaN", [] (int) { return nan; } },
        { "leapt hours ahead", [start] (int n) { return start + 3.6e7 + 8.0 * n; } },
        { "leaping an hour within every tick", [start] (int n) { return start + 3.6e7 + 8.0 * n; }, 3.6e6 },
        { "NaN within every tick", [start] (int n) { return start + 3.6e7 + 8.0 * (n + 60); }, nan },
    };

    for (const auto& stretch : stretches)
    {
        int frames = 0;
        for (int n = 0; n < 60; ++n)
        {
            f.nowMs = stretch.reading (n);
            f.extraCostMs = stretch.extraCostMs;
            const auto before = probe.clock();
            probe.wake (f.nowMs);
            frames += probe.clock() != before ? 1 : 0;
        }

        EXPECT_GE (frames, 12) << stretch.what; // 60 wakes of 8 ms: 30 frames at 60 a second, 15 at 30
        EXPECT_TRUE (std::isfinite (probe.clock())) << stretch.what;
        EXPECT_TRUE (std::isfinite (probe.tickCostMs())) << stretch.what;
    }

    // A good clock again: the switch-on has long finished and the governor is back at 60.
    f.extraCostMs = 0.0;
    const auto resumed = f.nowMs;
    for (int n = 1; n <= 250; ++n)
    {
        f.nowMs = resumed + 8.0 * n;
        probe.wake (f.nowMs);
    }
    EXPECT_EQ (probe.powerLevel(), 1.0f);
    EXPECT_EQ (probe.powerDirection(), 0);
    EXPECT_EQ (probe.frameIntervalMs(), 16);
    EXPECT_FALSE (f.tube->frame().isNull());
}

TEST (TubeRawValues, NonsenseFromTheHostNeverBreaksThePicture)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    // A rate above about 1.5 MHz would make the triggered window and its history longer
    // than the ring; the others are plain nonsense.
    for (const auto rate : { 48000.0, 2.0e6, 1.0e9, (double) nan, 0.0, -48000.0 })
        for (const auto raw : { nan, inf, -inf, -5.0f, 1.0e9f, 3.7f })
        {
            SCOPED_TRACE (testing::Message() << "rate " << rate << ", raw " << raw);
            TubeFixture f;
            f.sine (1000.0);
            f.processor->sampleRate.store (rate);
            for (auto* value : { f.processor->sizeValue, f.processor->sweepValue, f.processor->brightValue,
                                 f.processor->focusValue, f.processor->channelValue, f.processor->displayValue })
                value->store (raw);

            f.tick (0.02);
            f.processor->sweepValue->store (5.0f); // the longest triggered window
            f.tick (0.02);
            for (const float display : { 1.0f, 2.0f })
            {
                f.processor->displayValue->store (display);
                f.tick (0.02);
            }

            auto probe = f.probe();
            EXPECT_TRUE (juce::isPositiveAndBelow (probe.channel(), 6));
            EXPECT_FALSE (f.tube->frame().isNull());
        }
}
