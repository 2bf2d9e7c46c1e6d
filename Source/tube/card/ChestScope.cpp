/*
 * Builds the chest scope's trace as a path each frame from the newest captured audio. In X-Y and
 * LAB it reads about 30 ms and plots left against right, or mid against side, as one polyline. In
 * WAVE it reads two windows, finds the latest rising zero crossing in the first one and samples
 * 101 points across the 36-unit screen. Both modes scale by `envelope`, which rises to each new
 * peak at once and otherwise halves every 0.8 s; it persists across calls and is shared by both
 * modes.
 */
#include "ChestScope.h"

#include "audio/CaptureRing.h"

#include <algorithm>
#include <cmath>

namespace tube
{
namespace
{
// Size of each work buffer: the X-Y read is capped at it, and WAVE reads at most twice half of it.
constexpr int mostSamples = 16384;
} // namespace

ChestScope::ChestScope() : left ((size_t) mostSamples, 0.0f), right ((size_t) mostSamples, 0.0f) {}

juce::Path ChestScope::trace (const FrameContext& frame)
{
    const auto gain = frame.steps.traceGain();
    const auto rate = frame.sampleRate;

    const auto follow = [this, &frame] (float peak)
    {
        envelope = peak > envelope ? peak : std::max (peak, envelope * (float) std::pow (2.0, -frame.seconds / 0.8));
    };

    const auto l = [this] (int j) { return left[(size_t) j]; };
    const auto r = [this] (int j) { return right[(size_t) j]; };
    juce::Path path;

    if (frame.steps.display != Display::wave)
    {
        const bool lab = frame.steps.display == Display::lab;
        const int n = juce::jlimit (64, mostSamples, (int) (rate * 0.03));
        readNewest (frame.capture, n, left.data(), right.data());

        float peak = 0.0f;
        for (int j = 0; j < n; ++j)
            peak = std::max (peak, lab ? std::max (std::abs (l (j)), std::abs (r (j)))
                                       : 0.7071f * std::max (std::abs (l (j) + r (j)), std::abs (r (j) - l (j))));
        follow (peak);

        const auto sc = gain * 0.85f / std::max (envelope, 0.02f) * 13.0f;
        // Thins the path: at 48 kHz n is 1440, so step is 2 and 720 points are drawn.
        const int step = std::max (1, n / 600);
        for (int j = 0; j < n; j += step)
        {
            const auto p = lab ? juce::Point<float> (220.0f + sc * l (j), 249.0f - sc * r (j))
                               : juce::Point<float> (220.0f + sc * 0.7071f * (r (j) - l (j)), 249.0f - sc * 0.7071f * (l (j) + r (j)));
            if (j == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }
        return path;
    }

    // WAVE: a window of n samples from the latest rising zero crossing in the first half.
    const int n = juce::jlimit (64, mostSamples / 2, (int) (rate * 0.012));
    readNewest (frame.capture, 2 * n, left.data(), right.data());
    const auto v = [&] (int i) { return l (i) + r (i); };

    // Scans down from n so the first hit is the latest crossing; with none found f stays n, and f
    // + n never passes 2n.
    int f = n;
    for (int i = n; i >= 2; --i)
        if (v (i - 1) < 0.0f && v (i) >= 0.0f)
        {
            f = i;
            break;
        }

    float peak = 0.0f;
    for (int i = f; i < std::min (f + n, 2 * n); ++i)
        peak = std::max (peak, std::abs (0.5f * v (i)));
    follow (peak);

    const auto sc = gain * 0.85f / std::max (envelope, 0.02f);
    for (int k = 0; k <= 100; ++k)
    {
        const auto x = 202.0f + (float) k * 36.0f / 100.0f;
        const auto w = sc * 0.5f * v (std::min (f + (k * n) / 100, 2 * n - 1));
        // Clips both ways at 1.1: 249 + 13 × 1.1 gives 263.3, the same margin below as above.
        const auto y = w < -1.1f ? 263.3f : 249.0f - 13.0f * std::min (w, 1.1f);
        if (k == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
    return path;
}
} // namespace tube
