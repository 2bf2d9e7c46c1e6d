#include "SweepTrigger.h"

#include <algorithm>
#include <cmath>

namespace tube
{
namespace
{
constexpr float silent = 0.0001f;
constexpr float armBelow = -0.04f;   // of the peak: how far a wave must dip before a rising crossing counts
constexpr int candidatesCompared = 64;
} // namespace

int SweepTrigger::findStart (const float* left, const float* right, int window, int pre, int back)
{
    // Among the rising zero crossings of the last 25 ms plus a tenth of a window, take the
    // one whose following waveform looks most like the previous frame's: that keeps even
    // complex periodic waveforms standing still.
    const auto v = [left, right] (int i) { return left[i] + right[i]; };
    const int fetched = window + pre;
    const int tenth = window / 10;

    float peak = 0.0f;
    for (int i = pre - back; i < fetched; ++i)
        peak = std::max (peak, std::abs (v (i)));

    if (peak <= silent)
        return pre;

    const auto scan = [&] (int from, int minimumCrossing)
    {
        candidates.clearQuick();
        bool armed = false;
        for (int i = from; i <= pre + tenth; ++i)
        {
            const auto value = v (i);
            if (! armed && value < armBelow * peak)
                armed = true;
            else if (armed && value >= 0.0f)
            {
                armed = false;
                if (i > minimumCrossing)
                    candidates.add (i - tenth); // the sweep begins a tenth of the window before the crossing
            }
        }
    };

    scan (pre - back, std::max (tenth, pre - back + tenth));

    if (candidates.size() < 2)
    {
        for (int i = 0; i < fetched; ++i)
            peak = std::max (peak, std::abs (v (i)));
        scan (0, tenth);
    }

    if (window != shapeWindow)
        shapeValid = false;

    const int count = candidates.size();
    int start = pre;

    if (count > 0 && ! shapeValid)
    {
        start = candidates.getLast();
    }
    else if (count > 0)
    {
        auto bestError = 1.0e30f;
        for (int c = count - 1; c >= std::max (count - candidatesCompared, 0); --c)
        {
            const int t = candidates.getUnchecked (c);
            float error = 0.0f;
            for (int k = 0; k < shapePoints; ++k)
            {
                const auto d = v (t + k * window / shapePoints) / peak - shape[(size_t) k];
                error += d * d;
            }

            if (error < bestError)
            {
                bestError = error;
                start = t;
            }
        }
    }

    for (int k = 0; k < shapePoints; ++k)
        shape[(size_t) k] = v (start + k * window / shapePoints) / peak;

    shapeValid = true;
    shapeWindow = window;
    return start;
}
} // namespace tube
