#include "Tube.h"

#include "PhosphorChannels.h"
#include "PhosphorFill.h"
#include "PixelVectors.h"
#include "PluginProcessor.h"
#include "SampleRange.h"

#include <cmath>
#include <cstring>

// The oscilloscope on channels 1 to 6: the channel's graticule, the trace in one of the
// three display modes drawn into the persistent `phosphor`, and their sum in `screen`.

namespace
{
/** One screen width in milliseconds for each sweep step (ten divisions across). */
constexpr int sweepMs[9] = { 2, 5, 10, 20, 50, 100, 200, 500, 1000 };

constexpr int longestWave = 253952;
constexpr float silent = 0.0001f;
constexpr float armBelow = -0.04f;   // of the peak: how far a wave must dip before a rising crossing counts
constexpr int shapePoints = 64;
constexpr int candidatesCompared = 64;

constexpr juce::uint32 grid6Colour = 0xffd8d8d8;

/** Each byte of a and b added, at most 255. */
juce::uint32 addSaturating (juce::uint32 a, juce::uint32 b)
{
    constexpr juce::uint32 low7 = 0x7f7f7f7fu, high = 0x80808080u;
    const auto sum = ((a & low7) + (b & low7)) ^ ((a ^ b) & high);
    const auto overflowed = ((a & b) | ((a | b) & ~sum)) & high;
    return sum | ((overflowed >> 7) * 0xffu);
}

} // namespace

float Tube::traceGain() const
{
    return std::pow (2.0f, (float) (stepOf (processor.sizeValue->load(), 8) - 4) / 2.0f);
}

double Tube::windowSampleRate() const
{
    // A host may report nonsense; keep the arithmetic finite and the windows inside the
    // ring whatever it says.
    const auto rate = processor.sampleRate.load();
    return std::isfinite (rate) && rate >= 1.0 ? std::min (rate, 10.0e6) : 48000.0;
}

void Tube::buildGraticule()
{
    graticuleChannel = channel;
    graticule.clear (graticule.getBounds(), juce::Colour (tube::channels[channel].background));

    const auto grid = channel == 5 ? juce::Colour (grid6Colour) : phosphorColour (channel, 0.0f);
    juce::Graphics g (graticule);

    g.setColour (grid.withAlpha ((juce::uint8) 0x1a));
    for (int k = 1; k <= 9; ++k)
        g.fillRect (64 * k, 0, 1, 480);
    for (int k = 1; k <= 7; ++k)
        g.fillRect (0, 60 * k, 640, 1);

    g.setColour (grid.withAlpha ((juce::uint8) 0x2e));
    g.fillRect (0, 240, 640, 1);
    g.fillRect (320, 0, 1, 480);
    for (int k = 0; k <= 50; ++k)
        g.fillRect (k * 640 / 50, 237, 1, 7);

    findGraticuleMarks();
}

void Tube::findGraticuleMarks()
{
    // Most rows of the graticule are the plain background with a few line pixels across
    // them; the composite only needs to know which.
    graticuleBackground = juce::Colour (tube::channels[channel].background).getPixelARGB().getNativeARGB();
    graticuleMarks.clear();
    graticuleRowMarks.clear();

    const juce::Image::BitmapData grid (graticule, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < grid.height; ++y)
    {
        const auto* row = reinterpret_cast<const juce::uint32*> (grid.getLinePointer (y));
        const auto first = (int) graticuleMarks.size();
        for (int x = 0; x < grid.width; ++x)
            if (row[x] != graticuleBackground)
                graticuleMarks.push_back ((std::int16_t) x);

        const auto count = (int) graticuleMarks.size() - first;
        if (count > maxMarksInRow)
        {
            graticuleMarks.resize ((size_t) first);
            graticuleRowMarks.push_back ({ first, -1 });
        }
        else
        {
            graticuleRowMarks.push_back ({ first, count });
        }
    }
}

void Tube::drawOscilloscope()
{
    const auto gain = traceGain();
    const auto ms = sweepMs[stepOf (processor.sweepValue->load(), 8)];
    const auto mode = stepOf (processor.displayValue->load(), 3); // 0 WAVE, 2 LAB, anything else X-Y
    const auto traceColour = phosphorColour (channel, 0.415f);

    if (mode == 0)
        drawWave (gain, ms, traceColour);
    else
        drawBeam (gain, ms, mode == 2, traceColour);

    compositeScreen();
}

void Tube::fetchNewest (int count)
{
    if (held)
    {
        const auto from = (size_t) (CaptureRing::capacity - count);
        std::copy_n (heldLeft.begin() + (std::ptrdiff_t) from, count, workLeft.begin());
        std::copy_n (heldRight.begin() + (std::ptrdiff_t) from, count, workRight.begin());
    }
    else
    {
        readNewest (processor.capture, count, workLeft.data(), workRight.data());
    }
}

void Tube::fadePhosphor (bool clearCompletely)
{
    // The fraction of light kept per 1/40 s: 0.35 at bright 0, 0.9 at bright 7.
    const auto kept = (double) stepOf (processor.brightValue->load(), 7) / 7.0 * 0.55 + 0.35;
    const auto alpha = clearCompletely ? 0xffu
                                       : (juce::uint32) juce::Colours::black.withAlpha ((float) (1.0 - std::pow (kept, frameSeconds * 40.0))).getAlpha();

    // Black at that alpha laid over every pixel, as JUCE's solid fill would lay it.
    const juce::Image::BitmapData light (phosphor, juce::Image::BitmapData::readWrite);
    const juce::PixelARGB black ((juce::uint8) alpha, 0, 0, 0);
    rows.split (light.height, [&] (int firstRow, int endRow)
    {
        for (int y = firstRow; y < endRow; ++y)
            if (phosphorRowLit[(size_t) y])
                tube::blendRun (reinterpret_cast<juce::PixelARGB*> (light.getLinePointer (y)), light.width, black);
    });
}

void Tube::drawWave (float gain, int sweepMilliseconds, juce::Colour traceColour)
{
    const auto rate = windowSampleRate();
    const int window = juce::jlimit (32, longestWave, (int) std::round (rate * sweepMilliseconds / 1000.0));
    slowSweep = stepOf (processor.sweepValue->load(), 8) >= 6;

    int start = 0, fetched = window;
    if (slowSweep)
    {
        // The newest sample lands at the right edge, so the picture rolls.
        fetchNewest (window);
        triggerShapeValid = false;
    }
    else
    {
        // 80 ms of history before the window to look for a trigger in, never more than
        // the ring (and the work buffers) can hold together with the window.
        const int pre = std::min ((int) (rate * 0.08), CaptureRing::capacity - window);
        const int back = std::min ((int) (rate * 0.025), pre);
        fetched = window + pre;
        fetchNewest (fetched);
        start = findSweepStart (window, pre, back);
    }

    // A held or slowly sweeping picture is drawn afresh each frame, onto black.
    const bool cleared = held || slowSweep;
    fadePhosphor (cleared);

    const auto mono = [this] (int i) { return 0.5f * (workLeft[(size_t) i] + workRight[(size_t) i]); };
    const auto scale = gain * 240.0f;
    const auto samplesPerColumn = (double) window / 640.0;
    const auto f = focusAmount;
    const auto haloWidth = 5.0f - 2.4f * f, haloAlpha = 0.16f - 0.12f * f;
    const auto bodyWidth = 2.4f - 0.8f * f, bodyAlpha = 0.45f - 0.15f * f;

    const int k0 = juce::jlimit (0, fetched - 2, start);
    auto previous = 240.0f - scale * (mono (k0) + (float) (start - k0) * (mono (k0 + 1) - mono (k0)));

    const juce::Image::BitmapData light (phosphor, juce::Image::BitmapData::readWrite);
    const bool cycling = channel == 5;

    const auto lay = [&] (juce::Rectangle<float> area, juce::Colour colour)
    {
        if (cleared)
            stackedColumns.add (area, colour.getPixelARGB());
        else
            tube::fillRect (light, area, colour.getPixelARGB());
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
            const int b = (int) ((i + 1) * samplesPerColumn) + start;
            const int from = start + a;
            const int to = std::min (std::max (b, from + 1), fetched);
            const auto range = tube::sumRange (workLeft.data(), workRight.data(), from, to);
            hi = 0.5f * range.highest;
            lo = 0.5f * range.lowest;
        }

        const auto yTop = 240.0f - scale * hi;
        const auto yBottom = 240.0f - scale * lo;
        const auto next = samplesPerColumn < 1.0 ? yTop : (yTop + yBottom) / 2.0f;

        // Join the previous column's level to this column's range.
        const auto top = std::min (previous, yTop);
        const auto bottom = std::max (previous, yBottom);
        const auto h = std::max (bottom - top, 1.2f);
        const auto y0 = (top + bottom) / 2.0f - h / 2.0f;

        auto colour = traceColour;
        if (cycling)
        {
            const auto hue = (float) std::fmod (clock * 0.11 + i / 640.0 * 0.83, 1.0);
            colour = juce::Colour::fromHSV (hue, 1.0f, 1.0f, 1.0f).interpolatedWith (juce::Colours::white, 0.12f);
        }

        const auto x = (float) i + 0.5f;
        lay ({ x - haloWidth / 2.0f, y0 - haloWidth / 2.0f, haloWidth, h + haloWidth }, colour.withAlpha (haloAlpha));
        lay ({ x - bodyWidth / 2.0f, y0 - 0.3f * bodyWidth, bodyWidth, h + 0.6f * bodyWidth }, colour.withAlpha (bodyAlpha));
        lay ({ (float) i, y0, 1.0f, h }, colour.interpolatedWith (juce::Colours::white, 0.3f).withAlpha ((juce::uint8) 0xf2));

        previous = next;
    }

    if (cleared)
        stackedColumns.layOnto (light, juce::Colours::black.getPixelARGB(), [this] (int columns, auto&& layColumns) { rows.split (columns, layColumns); });
}

int Tube::findSweepStart (int window, int pre, int back)
{
    // Among the rising zero crossings of the last 25 ms plus a tenth of a window, take the
    // one whose following waveform looks most like the previous frame's: that keeps even
    // complex periodic waveforms standing still.
    const auto v = [this] (int i) { return workLeft[(size_t) i] + workRight[(size_t) i]; };
    const int fetched = window + pre;
    const int tenth = window / 10;

    float peak = 0.0f;
    for (int i = pre - back; i < fetched; ++i)
        peak = std::max (peak, std::abs (v (i)));

    if (peak <= silent)
        return pre;

    const auto scan = [&] (int from, int minimumCrossing)
    {
        triggers.clearQuick();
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
                    triggers.add (i - tenth); // the sweep begins a tenth of the window before the crossing
            }
        }
    };

    scan (pre - back, std::max (tenth, pre - back + tenth));

    if (triggers.size() < 2)
    {
        for (int i = 0; i < fetched; ++i)
            peak = std::max (peak, std::abs (v (i)));
        scan (0, tenth);
    }

    if (window != triggerShapeWindow)
        triggerShapeValid = false;

    const int count = triggers.size();
    int start = pre;

    if (count > 0 && ! triggerShapeValid)
    {
        start = triggers.getLast();
    }
    else if (count > 0)
    {
        auto bestError = 1.0e30f;
        for (int c = count - 1; c >= std::max (count - candidatesCompared, 0); --c)
        {
            const int t = triggers.getUnchecked (c);
            float error = 0.0f;
            for (int k = 0; k < shapePoints; ++k)
            {
                const auto d = v (t + k * window / shapePoints) / peak - triggerShape[(size_t) k];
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
        triggerShape[(size_t) k] = v (start + k * window / shapePoints) / peak;

    triggerShapeValid = true;
    triggerShapeWindow = window;
    return start;
}

void Tube::drawBeam (float gain, int sweepMilliseconds, bool lab, juce::Colour traceColour)
{
    slowSweep = false;
    const auto rate = windowSampleRate();
    const int count = juce::jlimit (64, CaptureRing::capacity,
                                    (int) std::round (rate * std::max (sweepMilliseconds, 40) / 1000.0));
    fetchNewest (count);

    const auto left = [this] (int j) { return workLeft[(size_t) j]; };
    const auto right = [this] (int j) { return workRight[(size_t) j]; };

    // Normalise to the loudest recent excursion: it falls with a half-life of 0.8 s, never
    // below the current peak, and stands still while held.
    if (! held)
    {
        float peak = 0.0f;
        for (int j = 0; j < count; ++j)
            peak = std::max (peak, lab ? std::max (std::abs (left (j)), std::abs (right (j)))
                                       : 0.7071f * std::max (std::abs (left (j) + right (j)), std::abs (right (j) - left (j))));

        scopeEnvelope = peak > scopeEnvelope ? peak
                                             : std::max (peak, scopeEnvelope * (float) std::pow (2.0, -frameSeconds / 0.8));
    }

    const auto scale = gain * 480.0f * 0.42f / std::max (scopeEnvelope, 0.02f);

    fadePhosphor (held);

    const auto pointOf = [&] (int j) -> juce::Point<float>
    {
        if (lab)
            return { 320.0f + scale * left (j), 240.0f - scale * right (j) };

        return { 320.0f + scale * 0.7071f * (right (j) - left (j)), 240.0f - scale * 0.7071f * (left (j) + right (j)) };
    };

    const auto f = focusAmount;
    const auto centre = 70.0f + 20.0f * f;
    const auto near = 0.6f * centre;
    const auto faint = 26.0f - 18.0f * f;

    // Light is added onto the phosphor directly: each colour byte gains the whole part of
    // its share and saturates at 255; the pixel stays opaque.
    const juce::Image::BitmapData pixels (phosphor, juce::Image::BitmapData::readWrite);
    const auto lightOf = [] (float amount, juce::Colour colour)
    {
        const auto share = [amount] (juce::uint8 c) { return (juce::uint32) std::min (255.0f, amount * (float) c / 255.0f); };
        return (share (colour.getRed()) << 16) | (share (colour.getGreen()) << 8) | share (colour.getBlue());
    };
    const auto addLight = [&pixels] (int x, int y, juce::uint32 light)
    {
        auto* p = reinterpret_cast<juce::uint32*> (pixels.getPixelPointer (x, y));
        *p = addSaturating (*p, light);
    };
    const auto addLightIfInside = [&addLight] (int x, int y, juce::uint32 light)
    {
        if (x >= 0 && y >= 0 && x < 640 && y < 480)
            addLight (x, y, light);
    };

    const int step = std::max (1, count / 4000);
    const bool cycling = channel == 5;
    juce::Point<float> previous;
    bool first = true;

    for (int j = 0; j < count; j += step)
    {
        auto colour = traceColour;
        if (cycling)
        {
            const auto hue = (float) std::fmod (clock * 0.11 + (double) j / count * 0.83, 1.0);
            colour = juce::Colour::fromHSV (hue, 1.0f, 1.0f, 1.0f).interpolatedWith (juce::Colours::white, 0.12f);
        }

        // Fast strokes get more, dimmer spots, so they look fainter than slow ones.
        const auto current = pointOf (j);
        const auto distance = first ? 0.0f : previous.getDistanceFrom (current);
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
        std::memcpy (&aboveRow, above, sizeof aboveRow);
        std::memcpy (&middleRow, middle, sizeof middleRow);
        std::memcpy (&belowRow, below, sizeof belowRow);

        for (int q = 1; q <= spots; ++q)
        {
            const auto spot = first ? current : previous + (current - previous) * ((float) q / (float) spots);
            const int px = (int) juce::jlimit (-64.0f, 704.0f, spot.x);
            const int py = (int) juce::jlimit (-64.0f, 544.0f, spot.y);

            if (px >= 1 && py >= 1 && px + 2 < 640 && py < 479)
            {
                pixelvectors::addSaturatingAt (pixels.getPixelPointer (px - 1, py - 1), aboveRow);
                pixelvectors::addSaturatingAt (pixels.getPixelPointer (px - 1, py), middleRow);
                pixelvectors::addSaturatingAt (pixels.getPixelPointer (px - 1, py + 1), belowRow);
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
        first = false;
    }
}

void Tube::compositeScreen()
{
    // Light adds onto the tinted glass, each byte saturating at 255. Both images are
    // opaque, so the alpha bytes stay 255. A row that is plain background but for a few
    // line pixels adds the background colour throughout, then those pixels again from the
    // graticule itself.
    const juce::Image::BitmapData grid (graticule, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData light (phosphor, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (screen, juce::Image::BitmapData::writeOnly);

    juce::uint8 backgroundBytes[16];
    for (int i = 0; i < 16; i += 4)
        std::memcpy (backgroundBytes + i, &graticuleBackground, 4);

    rows.split (480, [&] (int firstRow, int endRow)
    {
        for (int y = firstRow; y < endRow; ++y)
        {
            const auto* a = grid.getLinePointer (y);
            const auto* b = light.getLinePointer (y);
            auto* o = out.getLinePointer (y);
            const auto [first, count] = graticuleRowMarks[(size_t) y];

            // The line pixels of a row that is otherwise plain background.
            const auto addMarks = [&, first = first, count = count]
            {
                for (int m = first; m < first + count; ++m)
                {
                    const auto i = 4 * graticuleMarks[(size_t) m];
                    for (int c = 0; c < 4; ++c)
                        o[i + c] = (juce::uint8) std::min (255, (int) a[i + c] + (int) b[i + c]);
                }
            };

            if (wideRows)
            {
                phosphorRowLit[(size_t) y] = tube::widerows::addLightRow (count < 0 ? a : nullptr, graticuleBackground, b, o);
                addMarks();
                continue;
            }

            juce::uint32 anyLight = 0;
            const auto* lightPixels = reinterpret_cast<const juce::uint32*> (b);
            for (int x = 0; x < 640; ++x)
                anyLight |= lightPixels[x];
            phosphorRowLit[(size_t) y] = (anyLight & 0x00ffffffu) != 0;

            if (count < 0)
            {
                for (int i = 0; i < 640 * 4; i += 16)
                    pixelvectors::addSaturating (a + i, b + i, o + i);
                continue;
            }

            for (int i = 0; i < 640 * 4; i += 16)
                pixelvectors::addSaturating (backgroundBytes, b + i, o + i);

            addMarks();
        }
    });
}
