#include "audio/PluginProcessor.h"
#include "TubeProbe.h"
#include "tube/Tube.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>

// The cost of one frame of the tube at its design size: the tick with its state
// machines and the whole render, with 1/60 s of fresh audio captured before each.
// Every case runs twice: "/threads:1" with the whole frame on one thread, "/threads:2"
// with the tube's helper thread taking half of the per-pixel passes. The times are wall
// clock, which is what the tube's frame-rate governor sees.

namespace
{
struct Setting
{
    const char* id;
    float plainValue;
};

class FrameRig
{
public:
    FrameRig (const benchmark::State& state, std::initializer_list<Setting> settings, bool useTwoTone)
        : processor (std::make_unique<VantorelleProcessor>()), twoTone (useTwoTone)
    {
        processor->prepareToPlay (48000.0, 800);
        for (const auto& s : settings)
        {
            auto* p = processor->parameters.getParameter (s.id);
            p->setValueNotifyingHost (p->convertTo0to1 (s.plainValue));
        }

        tube = std::make_unique<Tube> (*processor, [this] { return nowMs; });
        tube->useHelperThread (state.range (0) == 2 ? Tube::HelperThread::always : Tube::HelperThread::never);
        tube->setSize (644, 483);

        for (int i = 0; i < 120; ++i) // past the switch-on and any channel change
            frame();
    }

    void frame()
    {
        for (int i = 0; i < block.getNumSamples(); ++i, ++position)
        {
            const auto t = (double) position / 48000.0;
            block.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * t));
            block.setSample (1, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * (twoTone ? 1500.0 : 1000.0) * t));
        }
        processor->processBlock (block, midi);

        nowMs += 1000.0 / 60.0;
        tube->tickAt (nowMs);
    }

    /** A frame at one moment of an animation: `hold` puts the tube back into that moment,
        and the frame then advances it by only a millisecond. */
    void frameAt (const std::function<void (TubeProbe&)>& hold)
    {
        TubeProbe probe { *tube };
        hold (probe);
        nowMs += 1.0;
        tube->tickAt (nowMs);
    }

    TubeProbe probe() { return { *tube }; }

    void set (const char* id, float plainValue)
    {
        auto* p = processor->parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

private:
    std::unique_ptr<VantorelleProcessor> processor;
    bool twoTone;
    double nowMs = 0.0;
    std::unique_ptr<Tube> tube;
    juce::AudioBuffer<float> block { 2, 800 };
    juce::MidiBuffer midi;
    juce::int64 position = 0;
};

void runFrames (benchmark::State& state, std::initializer_list<Setting> settings, bool twoTone)
{
    FrameRig rig (state, settings, twoTone);
    for (auto _ : state)
        rig.frame();
}

void runEffectFrames (benchmark::State& state, std::function<void (FrameRig&)> prepare, std::function<void (TubeProbe&)> hold)
{
    FrameRig rig (state, {}, false);
    prepare (rig);
    for (auto _ : state)
        rig.frameAt (hold);
}

/** Channel "U" held at one moment of its timeline, with a roll event running or not. */
void runCardFrames (benchmark::State& state, double cardSeconds, double rollSeconds)
{
    FrameRig rig (state, { { "channel", 6.0f } }, false);
    for (auto _ : state)
        rig.frameAt ([=] (TubeProbe& probe)
        {
            probe.setCardTime (cardSeconds);
            probe.setRollTime (rollSeconds);
        });
}

/** The one-time build of the static card and its grain. */
void cardBuild (benchmark::State& state)
{
    FrameRig rig (state, {}, false);
    for (auto _ : state)
        rig.probe().buildCardCache();
}

void bothThreadCounts (benchmark::internal::Benchmark* b)
{
    b->ArgName ("threads")->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->UseRealTime();
}

const auto nothing = [] (FrameRig&) {};
const auto powerOff = [] (FrameRig& rig) { rig.set ("power", 0.0f); };
const auto duringChange = [] (double s, bool isLong)
{
    return [s, isLong] (TubeProbe& probe)
    {
        probe.setSwitchTime (s);
        probe.setLongSwitch (isLong);
    };
};

} // namespace

BENCHMARK_CAPTURE (runEffectFrames, snow_burst, nothing, duringChange (0.2, false))->Apply (bothThreadCounts);
BENCHMARK_CAPTURE (runEffectFrames, tearing, nothing, duringChange (0.4, false))->Apply (bothThreadCounts);
BENCHMARK_CAPTURE (runEffectFrames, long_roll, nothing, duringChange (0.7, true))->Apply (bothThreadCounts);
BENCHMARK_CAPTURE (runEffectFrames, switching_on, nothing, [] (TubeProbe& probe) { probe.setPower (+1, 0.3f); })->Apply (bothThreadCounts);
BENCHMARK_CAPTURE (runEffectFrames, switching_off, powerOff, [] (TubeProbe& probe) { probe.setPower (-1, 0.8f); })->Apply (bothThreadCounts);

BENCHMARK_CAPTURE (runFrames, wave_sweep0, { { "sweep", 0.0f } }, false)->Apply (bothThreadCounts);
BENCHMARK_CAPTURE (runFrames, wave_sweep3, { { "sweep", 3.0f } }, false)->Apply (bothThreadCounts);
BENCHMARK_CAPTURE (runFrames, wave_sweep8, { { "sweep", 8.0f } }, false)->Apply (bothThreadCounts);
BENCHMARK_CAPTURE (runFrames, xy_two_tone, { { "display", 1.0f } }, true)->Apply (bothThreadCounts);
BENCHMARK_CAPTURE (runFrames, lab_two_tone, { { "display", 2.0f } }, true)->Apply (bothThreadCounts);
BENCHMARK_CAPTURE (runFrames, wave_channel6, { { "channel", 5.0f } }, false)->Apply (bothThreadCounts);
BENCHMARK_CAPTURE (runFrames, switched_off, { { "power", 0.0f } }, false)->Apply (bothThreadCounts);

// Channel "U": running through its timeline like the cases above (reception clears now
// and then), at a disturbed moment with a picture roll, and inside a clear spell (the
// first runs from 3.51 s to 5.68 s after entering the channel).
BENCHMARK_CAPTURE (runFrames, card_steady, { { "channel", 6.0f } }, false)->Apply (bothThreadCounts);
BENCHMARK_CAPTURE (runCardFrames, card_disturbed, 2.0, 0.2)->Apply (bothThreadCounts);
BENCHMARK_CAPTURE (runCardFrames, card_clear_spell, 4.5, 0.0)->Apply (bothThreadCounts);
BENCHMARK (cardBuild)->Arg (1)->Unit (benchmark::kMillisecond);
