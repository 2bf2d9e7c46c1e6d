/*
 * Draws the lettering on the picture and times how long it stays. showBanner and showReadout set
 * countdowns and countDown lowers them. draw reads those countdowns together with a Shown
 * description: the banner at top right, a blinking "HOLD" and the readout at bottom left, each
 * with a soft outline. On channel "U" the finished screen is then darkened row by row, with the
 * rows split through frame.rows.
 */
#include "Overlays.h"

#include "broadcast/PixelFont.h"
#include "pixels/PhosphorFill.h"
#include "tube/PhosphorChannels.h"

#include <cmath>

namespace tube
{
namespace
{
constexpr double bannerDuration = 2.2;
constexpr double readoutDuration = 1.8;

constexpr juce::uint32 cardLettering = 0xffdbf2ff;
constexpr juce::uint32 cardDimming = 0x38000000;

constexpr float bannerPixel = 3.6f;
constexpr float smallPixel = 2.6f;
constexpr float rightEdge = 612.0f;
constexpr float bottomLine = 435.8f;

/** Text with a soft outline: four offset copies at `outlineAlpha`, then the text itself. */
void drawOutlined (juce::Graphics& g, const juce::String& text, float x, float y, float pixelSize,
                   juce::Colour colour, float outlineAlpha, float alpha)
{
    g.setColour (colour.withAlpha (outlineAlpha));
    pixelfont::draw (g, text, x - 1.5f, y, pixelSize);
    pixelfont::draw (g, text, x + 1.5f, y, pixelSize);
    pixelfont::draw (g, text, x, y - 1.5f, pixelSize);
    pixelfont::draw (g, text, x, y + 1.5f, pixelSize);

    g.setColour (colour.withAlpha (alpha));
    pixelfont::draw (g, text, x, y, pixelSize);
}

/** x of a text whose right edge lies at `right`. */
float rightAligned (const juce::String& text, float right, float pixelSize)
{
    // Each glyph advances six font pixels and the last has no trailing gap. "CH U" at 3.6 is 4 · 6
    // · 3.6 − 3.6 = 82.8 wide, so it starts at x = 529.2.
    return right - (6.0f * (float) text.length() * pixelSize - pixelSize);
}
} // namespace

void Overlays::showBanner() { bannerSeconds = bannerDuration; }

void Overlays::showReadout (const juce::String& text)
{
    readout = text;
    readoutSeconds = readoutDuration;
}

void Overlays::countDown (double seconds)
{
    // Clamped at zero so that the > 0 tests in draw end the lettering once its time runs out.
    bannerSeconds = std::max (0.0, bannerSeconds - seconds);
    readoutSeconds = std::max (0.0, readoutSeconds - seconds);
}

juce::String Overlays::bannerText (int channel, bool onCard)
{
    // `channel` counts from 0, so channel 0 shows "CH 1".
    return onCard ? juce::String ("CH U") : "CH " + juce::String (channel + 1);
}

void Overlays::draw (const FrameContext& frame, const Shown& shown) const
{
    // Most frames carry no lettering at all; they need no renderer.
    const bool lettering = ! shown.switchingOff && (bannerSeconds > 0.0 || shown.held || readoutSeconds > 0.0);
    const auto clock = frame.clock;

    if (lettering)
    {
        juce::Graphics g (frame.screen);

        if (bannerSeconds > 0.0)
        {
            const auto text = bannerText (shown.channel, shown.onCard);
            const auto colour = shown.onCard ? juce::Colour (cardLettering) : phosphorColour (shown.channel, 0.747f, clock);
            const auto a = (float) std::min (1.0, 3.0 * bannerSeconds); // fades over its last third of a second
            drawOutlined (g, text, rightAligned (text, rightEdge, bannerPixel), 26.0f, bannerPixel, colour, 0.28f * a, a);
        }

        // Blinks once a second.
        if (shown.held && ! shown.onCard && clock - std::floor (clock) < 0.7)
        {
            const juce::String text ("HOLD");
            drawOutlined (g, text, rightAligned (text, rightEdge, smallPixel), bottomLine, smallPixel,
                          phosphorColour (shown.channel, 0.747f, clock), (float) 0x47 / 255.0f, 1.0f);
        }

        if (readoutSeconds > 0.0)
        {
            const auto colour = shown.onCard ? juce::Colour (cardLettering) : phosphorColour (shown.channel, 0.083f, clock);
            // As with the banner: full strength until the last third of a second, so 0.2 s left
            // gives alpha 0.6.
            const auto a = (float) std::min (1.0, 3.0 * readoutSeconds);
            drawOutlined (g, readout, 28.0f, bottomLine, smallPixel, colour, 0.28f * a, a);
        }
    }

    // The test card is shown a little darker, lettering included.
    if (shown.onCard)
    {
        const juce::Image::BitmapData picture (frame.screen, juce::Image::BitmapData::readWrite);
        // A translucent black (alpha 0x38) is blended over every pixel, darkening the card by
        // about a fifth.
        const auto dimming = juce::Colour (cardDimming).getPixelARGB();
        // The rows are split into disjoint ranges, so each callback touches only its own rows.
        frame.rows.split (picture.height, [&] (int firstRow, int endRow)
        {
            for (int y = firstRow; y < endRow; ++y)
                pixels::blendRun (reinterpret_cast<juce::PixelARGB*> (picture.getLinePointer (y)), picture.width, dimming);
        });
    }
}
} // namespace tube
