#pragma once

#include <juce_core/juce_core.h>

#include <array>

struct TubeProbe;

namespace tube
{
/** Where a WAVE sweep begins, so that periodic waveforms stand still: among the rising
    zero crossings near the window's start, the one whose waveform looks most like the
    last sweep's. */
class SweepTrigger
{
public:
    /** The sweep's start in samples = left + right, which hold `pre` samples of history
        and then the `window` to show; crossings are looked for in the last `back` of the
        history first. */
    int findStart (const float* left, const float* right, int window, int pre, int back);

    /** The next sweep compares with nothing: the picture has jumped. */
    void forget() noexcept { shapeValid = false; }

private:
    friend struct ::TubeProbe; // lets tests look inside

    static constexpr int shapePoints = 64;
    std::array<float, shapePoints> shape {}; // the last sweep's waveform, normalised to its peak
    bool shapeValid = false;
    int shapeWindow = 0;                     // the window `shape` was taken with
    juce::Array<int> candidates;             // of the current sweep
};
} // namespace tube
