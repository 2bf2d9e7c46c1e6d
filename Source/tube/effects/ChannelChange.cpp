/*
 * Draws the picture of a channel change as a function of `s`, the seconds since it began.
 * drawSnowBurst covers the whole frame with falling snow and a few random white streaks.
 * applyEffects picks its effect from `s`: it rolls the old picture, tears the new one into shifted
 * bands, or, in a long change, rolls it once through the frame. Both draw into frame.screen and
 * take their randomness from frame.random, so each frame looks different. The tearing uses
 * frame.scratch as a copy of the picture.
 */
#include "ChannelChange.h"

#include "tube/Interference.h"
#include "pixels/PictureCopy.h"

#include <cmath>

namespace tube::channelchange
{
namespace
{
constexpr juce::uint32 tearShadow = 0x99000000;
} // namespace

void drawSnowBurst (const FrameContext& frame)
{
    frame.snow.fall (frame, 1.0f);
    juce::Graphics g (frame.screen);
    auto& random = frame.random;

    // A few bright horizontal streaks, now and then a broad one.
    const int count = random.nextInt (5) + 3;
    for (int i = 0; i < count; ++i)
    {
        const auto y = random.nextFloat() * 480.0f;
        const auto p = random.nextFloat();
        const auto q = random.nextFloat();
        // About 30 % of streaks are broad, 6 to 24 px high; the rest are 1 to 4 px. For example, p
        // = 0.2 and q = 0.5 give 15 px.
        const auto height = p < 0.3f ? q * 18.0f + 6.0f : q * 3.0f + 1.0f;
        const auto alpha = random.nextFloat() * 0.6f + 0.35f;
        // x runs from −128 to 128 and the width from 0.6 to 1.4 screens, so a streak may start off
        // the left edge.
        const auto x = random.nextFloat() * 640.0f * 0.4f - 128.0f;
        const auto width = (random.nextFloat() * 0.8f + 0.6f) * 640.0f;

        g.setColour (juce::Colours::white.withAlpha (alpha));
        g.fillRect (juce::Rectangle<float> (x, y, width, height));
    }
}

void applyEffects (const FrameContext& frame, double s, bool longChange)
{
    auto& random = frame.random;

    // Between snowFrom and snowUntil nothing happens here, because the snow burst stands in for
    // the picture; s = 0 means no change.
    if (s > 0.0 && s < snowFrom)
    {
        // The old picture starts to roll down.
        rollPicture (frame, (int) (s / snowFrom * 480.0 * 0.25), 12, false);
    }
    else if (s >= snowUntil && s < 0.62)
    {
        // The new picture, torn into shifted bands that settle.
        const auto m = (float) (1.0 - (s - snowUntil) / 0.28);
        // m falls from 1 at snowUntil to 0 at 0.62; squaring it makes the tearing settle early. At
        // s = 0.48, m = 0.5, intensity = 0.25 and bands shift by up to ±56 px.
        const auto intensity = m * m;

        // The bands must be read from a copy, since the screen is cleared to black and then
        // overwritten band by band.
        pixels::copyPicture (frame.screen, frame.scratch);
        juce::Graphics g (frame.screen);
        g.fillAll (juce::Colours::black);

        for (int y = 0; y < 480;)
        {
            // Bands are 6 to 45 px high; the last may run past row 480.
            const int h = random.nextInt (40) + 6;
            const int dx = (int) ((2.0f * random.nextFloat() - 1.0f) * intensity * 640.0f * 0.35f);
            g.drawImage (frame.scratch, dx, y, 640, h, 0, y, 640, h);

            if (random.nextFloat() < intensity * 0.35f + 0.05f)
            {
                const auto lineHeight = random.nextFloat() * 2.0f + 1.0f;
                g.setColour (juce::Colours::white.withAlpha (intensity * 0.5f + 0.25f));
                g.fillRect (juce::Rectangle<float> (0.0f, (float) y, 640.0f, lineHeight));
            }
            y += h;
        }

        g.setColour (juce::Colour (tearShadow));
        // Six shadow bars at the start of the tearing, and none once intensity drops below 1/6.
        for (int bar = (int) (intensity * 6.0f); --bar >= 0;)
        {
            const auto y = random.nextFloat() * 480.0f;
            const auto height = random.nextFloat() * 6.0f + 2.0f;
            g.fillRect (juce::Rectangle<float> (0.0f, y, 640.0f, height));
        }
    }
    else if (s >= 0.62 && longChange)
    {
        // One full roll through the frame, easing out.
        const auto u = std::min ((s - 0.62) / 0.33, 1.0);
        // A cubic ease-out over 0.33 s. The % 480 turns the finished roll (u = 1) into 0, which
        // the r >= 1 test skips. At u = 0.5, r = 0.875 · 480 = 420.
        const auto r = (int) ((1.0 - std::pow (1.0 - u, 3.0)) * 480.0) % 480;
        if (r >= 1)
            rollPicture (frame, r, 16, true);
    }
}
} // namespace tube::channelchange
