/*
 * Draws the scope picture of a channel into a 640×480 phosphor image that keeps its light between
 * frames, then has the graticule add that light onto the frame's screen. Each draw first fades the
 * phosphor (or blackens it when the picture is held or rolling), then lays new light: WAVE fetches
 * a window of mono samples, finds a steady start with the trigger and fills one joined column per
 * pixel; X-Y and LAB plot the beam's path and add spot light straight onto the pixels. The samples
 * object owns the work buffers both paths read, and a hold change makes the trigger forget its
 * last shape.
 */
#include "Oscilloscope.h"

#include "SampleRange.h"
#include "audio/CaptureRing.h"
#include "pixels/PhosphorFill.h"
#include "pixels/PixelVectors.h"
#include "tube/PhosphorChannels.h"

#include <cmath>
#include <cstring>

namespace tube
{
namespace
{
/** One screen width in milliseconds for each sweep step (ten divisions across). */
constexpr int sweepMs[9] = { 2, 5, 10, 20, 50, 100, 200, 500, 1000 };

// Upper bound, in samples, of the WAVE window worked out from the sample rate and sweep step.
constexpr int longestWave = 253952;

/** Each byte of a and b added, at most 255. */
juce::uint32 addSaturating (juce::uint32 a, juce::uint32 b)
{
    // Adds the low seven bits of each byte so no carry crosses into the next byte, then XORs in
    // the top bits to get each byte's wrapped sum; a byte overflowed where both tops were set, or
    // either was and the sum's top is clear, and that bit times 0xff fills the byte. Example byte
    // 0xF0 + 0x20: sum 0x10, overflow set, result 0xFF.
    constexpr juce::uint32 low7 = 0x7f7f7f7fu, high = 0x80808080u;
    const auto sum = ((a & low7) + (b & low7)) ^ ((a ^ b) & high);
    const auto overflowed = ((a & b) | ((a | b) & ~sum)) & high;
    return sum | ((overflowed >> 7) * 0xffu);
}
} // namespace

// The phosphor starts black, and every row is marked lit so that the first fade passes over all of
// them.
Oscilloscope::Oscilloscope() : phosphor (juce::Image::ARGB, 640, 480, true, juce::SoftwareImageType())
{
    clearPhosphor();
    phosphorRowLit.fill (true);
}

void Oscilloscope::clearPhosphor()
{
    phosphor.clear (phosphor.getBounds(), juce::Colours::black);
}

void Oscilloscope::hold (bool on, const CaptureRing& capture)
{
    // Only a real change of the switch clears the trigger's shape, so the first sweep afterwards
    // is not matched against a picture from before the jump.
    if (samples.hold (on, capture))
        trigger.forget();
}

void Oscilloscope::draw (const FrameContext& frame, int channel)
{
    // Order matters: new light goes into the phosphor first, and only then is the phosphor read
    // and added onto the screen.
    graticule.show (channel);

    const auto traceColour = phosphorColour (channel, 0.415f, frame.clock);
    if (frame.steps.display == Display::wave)
        drawWave (frame, channel, traceColour);
    else
        drawBeam (frame, channel, traceColour);

    const juce::Image::BitmapData light (phosphor, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (frame.screen, juce::Image::BitmapData::writeOnly);
    graticule.addLight (light, out, phosphorRowLit, frame.rows, frame.wideRows);
}

void Oscilloscope::fadePhosphor (const FrameContext& frame, bool clearCompletely)
{
    // The fraction of light kept per 1/40 s: 0.35 at bright 0, 0.9 at bright 7.
    const auto kept = (double) frame.steps.bright / 7.0 * 0.55 + 0.35;
    // Example at bright 7 and 1/60 s: kept = 0.9, 0.9^(40/60) ≈ 0.932, so black at about 0.068
    // opacity, roughly 17 of 255, is laid over each lit row.
    const auto alpha = clearCompletely ? 0xffu
                                       : (juce::uint32) juce::Colours::black.withAlpha ((float) (1.0 - std::pow (kept, frame.seconds * 40.0))).getAlpha();

    // Black at that alpha laid over every pixel, as JUCE's solid fill would lay it.
    const juce::Image::BitmapData light (phosphor, juce::Image::BitmapData::readWrite);
    const juce::PixelARGB black ((juce::uint8) alpha, 0, 0, 0);
    // Rows marked dark are skipped; the rest get the translucent black blended across their full
    // width.
    frame.rows.split (light.height, [&] (int firstRow, int endRow)
    {
        for (int y = firstRow; y < endRow; ++y)
            if (phosphorRowLit[(size_t) y])
                pixels::blendRun (reinterpret_cast<juce::PixelARGB*> (light.getLinePointer (y)), light.width, black);
    });
}

void Oscilloscope::drawWave (const FrameContext& frame, int channel, juce::Colour traceColour)
{
    const auto rate = frame.sampleRate;
    // At 48 kHz and sweep step 2 (10 ms) the window is 480 samples; steps 6 and up (200 ms or
    // more) roll instead of triggering.
    const int window = juce::jlimit (32, longestWave, (int) std::round (rate * sweepMs[frame.steps.sweep] / 1000.0));
    slowSweep = frame.steps.sweep >= 6;

    int start = 0, fetched = window;
    if (slowSweep)
    {
        // The newest sample lands at the right edge, so the picture rolls.
        samples.fetchNewest (frame.capture, window);
        trigger.forget();
    }
    else
    {
        // 80 ms of history before the window to look for a trigger in, never more than
        // the ring (and the work buffers) can hold together with the window.
        const int pre = std::min ((int) (rate * 0.08), CaptureRing::capacity - window);
        // At 48 kHz, pre is 3840 samples and back 1200, unless the ring's capacity less the window
        // is smaller.
        const int back = std::min ((int) (rate * 0.025), pre);
        fetched = window + pre;
        samples.fetchNewest (frame.capture, fetched);
        start = trigger.findStart (samples.left(), samples.right(), window, pre, back);
    }

    // A held or slowly sweeping picture is drawn afresh each frame, onto black.
    const bool cleared = samples.held() || slowSweep;
    // Cleared pictures are blackened completely; otherwise the earlier traces fade and the new one
    // lands on top.
    fadePhosphor (frame, cleared);

    const auto* left = samples.left();
    const auto* right = samples.right();
    const auto mono = [left, right] (int i) { return 0.5f * (left[i] + right[i]); };
    // The trace's vertical scale in pixels: at gain 1 a mono level of 1.0 reaches from the centre
    // line (y = 240) to the top edge.
    const auto scale = frame.steps.traceGain() * 240.0f;
    const auto samplesPerColumn = (double) window / 640.0;
    const auto f = frame.steps.focusAmount();
    const auto haloWidth = 5.0f - 2.4f * f, haloAlpha = 0.16f - 0.12f * f;
    const auto bodyWidth = 2.4f - 0.8f * f, bodyAlpha = 0.45f - 0.15f * f;

    // The first column joins to the level at the sweep's start, with the index kept inside the
    // fetched samples.
    const int k0 = juce::jlimit (0, fetched - 2, start);
    auto previous = 240.0f - scale * (mono (k0) + (float) (start - k0) * (mono (k0 + 1) - mono (k0)));

    const juce::Image::BitmapData light (phosphor, juce::Image::BitmapData::readWrite);
    const bool cycling = channel == 5;

    // Cleared frames collect their rectangles in stackedColumns and lay them onto black in one
    // pass at the end; otherwise each rectangle is filled straight into the phosphor.
    const auto lay = [&] (juce::Rectangle<float> area, juce::Colour colour)
    {
        if (cleared)
            stackedColumns.add (area, colour.getPixelARGB());
        else
            pixels::fillRect (light, area, colour.getPixelARGB());
    };

    for (int i = 0; i < 640; ++i)
    {
        float hi, lo;
        if (samplesPerColumn < 1.0)
        {
            // Fewer samples than columns: interpolate between neighbours.
            const auto p = start + (i + 1) * samplesPerColumn;
            const int k = juce::jlimit (0, fetched - 2, (int) p);
            hi = lo = mono (k) + (float) (p - k) * (mono (k + 1) - mono (k));
        }
        else
        {
            // Several samples per column: draw their whole range.
            const int a = (int) (i * samplesPerColumn);
            // Example: 20 samples per column, column 3 reads samples start + 60 up to start + 80;
            // to is at least one past from and never past the fetched end.
            const int b = (int) ((i + 1) * samplesPerColumn) + start;
            const int from = start + a;
            const int to = std::min (std::max (b, from + 1), fetched);
            const auto range = sumRange (left, right, from, to);
            // The range is of left + right, so halving it gives the mono levels.
            hi = 0.5f * range.highest;
            lo = 0.5f * range.lowest;
        }

        const auto yTop = 240.0f - scale * hi;
        const auto yBottom = 240.0f - scale * lo;
        // The level carried to the next column: the interpolated value, or the middle of this
        // column's range.
        const auto next = samplesPerColumn < 1.0 ? yTop : (yTop + yBottom) / 2.0f;

        // Join the previous column's level to this column's range.
        const auto top = std::min (previous, yTop);
        const auto bottom = std::max (previous, yBottom);
        // Joining the previous level to this range leaves no gaps in steep edges; a flat trace
        // still gets 1.2 px of height.
        const auto h = std::max (bottom - top, 1.2f);
        const auto y0 = (top + bottom) / 2.0f - h / 2.0f;

        // Channel 5 shifts the colour along the screen and with the clock instead of using the
        // channel's colour.
        const auto colour = cycling ? cyclingPhosphor ((float) std::fmod (frame.clock * 0.11 + i / 640.0 * 0.83, 1.0)) : traceColour;

        const auto x = (float) i + 0.5f;
        // Three layers per column: a wide faint halo, a narrower body, and a one-pixel core tinted
        // towards white; higher focus narrows the halo and body and dims them.
        lay ({ x - haloWidth / 2.0f, y0 - haloWidth / 2.0f, haloWidth, h + haloWidth }, colour.withAlpha (haloAlpha));
        lay ({ x - bodyWidth / 2.0f, y0 - 0.3f * bodyWidth, bodyWidth, h + 0.6f * bodyWidth }, colour.withAlpha (bodyAlpha));
        lay ({ (float) i, y0, 1.0f, h }, colour.interpolatedWith (juce::Colours::white, 0.3f).withAlpha ((juce::uint8) 0xf2));

        previous = next;
    }

    if (cleared)
        stackedColumns.layOnto (light, juce::Colours::black.getPixelARGB(), [&frame] (int columns, auto&& layColumns) { frame.rows.split (columns, layColumns); });
}

void Oscilloscope::drawBeam (const FrameContext& frame, int channel, juce::Colour traceColour)
{
    slowSweep = false;
    const bool lab = frame.steps.display == Display::lab;
    // At least 40 ms of samples: at 48 kHz, sweep step 0 (2 ms) still takes 1920, clamped to 64 …
    // ring capacity.
    const int count = juce::jlimit (64, CaptureRing::capacity,
                                    (int) std::round (frame.sampleRate * std::max (sweepMs[frame.steps.sweep], 40) / 1000.0));
    samples.fetchNewest (frame.capture, count);

    const auto* leftSamples = samples.left();
    const auto* rightSamples = samples.right();
    const auto left = [leftSamples] (int j) { return leftSamples[j]; };
    const auto right = [rightSamples] (int j) { return rightSamples[j]; };
    const bool held = samples.held();

    // Normalise to the loudest recent excursion: it falls with a half-life of 0.8 s, never
    // below the current peak, and stands still while held.
    if (! held)
    {
        float peak = 0.0f;
        for (int j = 0; j < count; ++j)
            peak = std::max (peak, lab ? std::max (std::abs (left (j)), std::abs (right (j)))
                                       : 0.7071f * std::max (std::abs (left (j) + right (j)), std::abs (right (j) - left (j))));

        scopeEnvelope = peak > scopeEnvelope ? peak
                                             : std::max (peak, scopeEnvelope * (float) std::pow (2.0, -frame.seconds / 0.8));
    }

    // The envelope maps to 0.42 × 480 px from the centre at gain 1: with the envelope at 0.25 the
    // scale is about 806 px per unit. The 0.02 floor keeps near-silence from being blown up.
    const auto scale = frame.steps.traceGain() * 480.0f * 0.42f / std::max (scopeEnvelope, 0.02f);

    // A held picture is drawn afresh onto black each frame.
    fadePhosphor (frame, held);

    const auto pointOf = [&] (int j) -> juce::Point<float>
    {
        if (lab)
            return { 320.0f + scale * left (j), 240.0f - scale * right (j) };

        return { 320.0f + scale * 0.7071f * (right (j) - left (j)), 240.0f - scale * 0.7071f * (left (j) + right (j)) };
    };

    const auto f = frame.steps.focusAmount();
    const auto centre = 70.0f + 20.0f * f;
    const auto near = 0.6f * centre;
    const auto faint = 26.0f - 18.0f * f;

    // Light is added onto the phosphor directly: each colour byte gains the whole part of
    // its share and saturates at 255; the pixel stays opaque.
    const juce::Image::BitmapData picture (phosphor, juce::Image::BitmapData::readWrite);
    const auto lightOf = [] (float amount, juce::Colour colour)
    {
        // Each colour byte gets amount × c / 255, truncated and capped at 255: amount 90 on red
        // 255 gives 90. The alpha byte stays 0, so adding it leaves the pixel's alpha as it was.
        const auto share = [amount] (juce::uint8 c) { return (juce::uint32) std::min (255.0f, amount * (float) c / 255.0f); };
        return (share (colour.getRed()) << 16) | (share (colour.getGreen()) << 8) | share (colour.getBlue());
    };
    const auto addLight = [&picture] (int x, int y, juce::uint32 light)
    {
        auto* p = reinterpret_cast<juce::uint32*> (picture.getPixelPointer (x, y));
        *p = addSaturating (*p, light);
    };
    const auto addLightIfInside = [&addLight] (int x, int y, juce::uint32 light)
    {
        if (x >= 0 && y >= 0 && x < 640 && y < 480)
            addLight (x, y, light);
    };

    // At most about 4000 beam positions a frame: a one-second count of 48000 takes every 12th
    // sample.
    const int step = std::max (1, count / 4000);
    const bool cycling = channel == 5;
    juce::Point<float> previous;
    bool first = true;

    for (int j = 0; j < count; j += step)
    {
        const auto colour = cycling ? cyclingPhosphor ((float) std::fmod (frame.clock * 0.11 + (double) j / count * 0.83, 1.0)) : traceColour;

        // Fast strokes get more, dimmer spots, so they look fainter than slow ones.
        const auto current = pointOf (j);
        const auto distance = first ? 0.0f : previous.getDistanceFrom (current);
        // One spot per 1.2 px of travel, 1 to 24, each weighted 1/√spots: a 12 px stroke gives 10
        // spots at about 0.32 each.
        const int spots = juce::jlimit (1, 24, (int) std::ceil (distance / 1.2f));
        const auto weight = 1.0f / std::sqrt ((float) spots);
        const auto centreLight = lightOf (centre * weight, colour);
        const auto nearLight = lightOf (near * weight, colour);
        const auto faintLight = lightOf (faint * weight, colour);

        // The spot's light on three rows of four pixels, from px - 1 to px + 2: a bright
        // centre, strong right and lower neighbours, weak left, upper and lower right.
        const std::uint32_t above[4] = { 0, faintLight, 0, 0 };
        const std::uint32_t middle[4] = { faintLight, centreLight, nearLight, 0 };
        const std::uint32_t below[4] = { 0, nearLight, faintLight, 0 };
        pixelvectors::Byte16 aboveRow, middleRow, belowRow;
        // Each row of four 32-bit pixels fills one 16-byte vector for the saturating add.
        std::memcpy (&aboveRow, above, sizeof aboveRow);
        std::memcpy (&middleRow, middle, sizeof middleRow);
        std::memcpy (&belowRow, below, sizeof belowRow);

        for (int q = 1; q <= spots; ++q)
        {
            const auto spot = first ? current : previous + (current - previous) * ((float) q / (float) spots);
            // Clamping before the cast keeps far-off points within int range while leaving them
            // outside the picture.
            const int px = (int) juce::jlimit (-64.0f, 704.0f, spot.x);
            const int py = (int) juce::jlimit (-64.0f, 544.0f, spot.y);

            // The fast path needs the whole 4×3 block inside the picture: columns px - 1 to px + 2
            // and rows py - 1 to py + 1.
            if (px >= 1 && py >= 1 && px + 2 < 640 && py < 479)
            {
                pixelvectors::addSaturatingAt (picture.getPixelPointer (px - 1, py - 1), aboveRow);
                pixelvectors::addSaturatingAt (picture.getPixelPointer (px - 1, py), middleRow);
                pixelvectors::addSaturatingAt (picture.getPixelPointer (px - 1, py + 1), belowRow);
            }
            else
            {
                // By the picture's edge, pixel by pixel.
                for (int row = 0; row < 3; ++row)
                    for (int column = 0; column < 4; ++column)
                    {
                        const auto light = (row == 0 ? above : row == 1 ? middle : below)[column];
                        if (light != 0)
                            addLightIfInside (px - 1 + column, py - 1 + row, light);
                    }
            }
        }

        previous = current;
        // The first sample lays one spot at its own point; each later one traces from the previous
        // point.
        first = false;
    }
}
} // namespace tube
