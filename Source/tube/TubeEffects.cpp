#include "Tube.h"

#include "PhosphorFill.h"
#include "PictureCopy.h"
#include "PictureSquash.h"
#include "PixelVectors.h"
#include "broadcast/PixelFont.h"

#include <cmath>
#include <cstring>

// The television side of the picture: snow, rolling and squashing, the effects of a
// channel change, the on-screen lettering and the switch-on and switch-off animation.
// Every random draw comes from the tube's `random`, in the order written here.

namespace
{
constexpr juce::uint32 cardLettering = 0xffdbf2ff;
constexpr juce::uint32 flashWhite = 0x2effffff;
constexpr juce::uint32 tearShadow = 0x99000000;
constexpr juce::uint32 cardDimming = 0x38000000;
constexpr juce::uint32 switchOnSpot = 0xfff2fff7;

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
    return right - (6.0f * (float) text.length() * pixelSize - pixelSize);
}
} // namespace

void Tube::drawSnow (float amount)
{
    // One random grey per 4 × 4 block: the top byte of each new 48-bit seed.
    {
        const juce::Image::BitmapData cells (snow, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < snow.getHeight(); ++y)
            for (int x = 0; x < snow.getWidth(); ++x)
                cells.getPixelPointer (x, y)[0] = (juce::uint8) ((juce::uint32) random.nextInt() >> 24);
    }

    const int a = amount > 0.0f ? (amount >= 1.0f ? 256 : (int) (amount * 256.0f)) : 0;
    const juce::Image::BitmapData cells (snow, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData picture (screen, juce::Image::BitmapData::readWrite);

    // Each block of four pixels mixes with its grey in 16-bit lanes; the alpha bytes stay
    // as they were. A lane never passes 255 · 256, so the sums cannot overflow.
    const auto keep = (std::uint16_t) (256 - a);

    rows.split (480, [&] (int firstRow, int endRow)
    {
        for (int y = firstRow; y < endRow; ++y)
        {
            auto* p = picture.getLinePointer (y);
            const auto* cellRow = cells.getLinePointer (y / 4);

            if (wideRows)
            {
                tube::widerows::mixSnowRow (p, cellRow, a, keep);
                continue;
            }

#if defined(__SSE2__)
            const auto zero = _mm_setzero_si128();
            const auto keep16 = _mm_set1_epi16 ((short) keep);
            const auto alphaBytes = _mm_set1_epi32 ((int) 0xff000000u);

            for (int x = 0; x < 640; x += 4, p += 16)
            {
                const auto grey = _mm_set1_epi16 ((short) (cellRow[x] * a));
                const auto under = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p));
                const auto mix = [&] (__m128i lanes) { return _mm_srli_epi16 (_mm_add_epi16 (_mm_mullo_epi16 (lanes, keep16), grey), 8); };
                const auto mixed = _mm_packus_epi16 (mix (_mm_unpacklo_epi8 (under, zero)), mix (_mm_unpackhi_epi8 (under, zero)));
                _mm_storeu_si128 (reinterpret_cast<__m128i*> (p), _mm_or_si128 (_mm_andnot_si128 (alphaBytes, mixed), _mm_and_si128 (alphaBytes, under)));
            }
#else
            using Byte8 = std::uint8_t __attribute__ ((vector_size (8)));
            using pixelvectors::Short8;
            const Short8 colourLanes = { 0xffff, 0xffff, 0xffff, 0, 0xffff, 0xffff, 0xffff, 0 };

            for (int x = 0; x < 640; x += 2, p += 8)
            {
                const auto grey = (std::uint16_t) (cellRow[(x / 4) * 4] * a);
                Byte8 bytes;
                std::memcpy (&bytes, p, sizeof bytes);
                const auto under = __builtin_convertvector (bytes, Short8);
                const auto mixed = (Short8) ((under * keep + grey) >> 8);
                const auto result = __builtin_convertvector ((mixed & colourLanes) | (under & ~colourLanes), Byte8);
                std::memcpy (p, &result, sizeof result);
            }
#endif
        }
    });
}

void Tube::rollPicture (int offset, int barHeight, bool flash)
{
    tube::copyPicture (screen, scratch);

    // The picture moved down by `offset` lines, the lines pushed off the bottom coming
    // back in at the top. The picture is opaque, so this is what drawing it twice, at
    // `offset` and at `offset` - 480, gives.
    {
        const juce::Image::BitmapData from (scratch, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData to (screen, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < 480; ++y)
        {
            const auto below = y - offset, above = below + 480;
            const auto source = (below >= 0 && below < 480) ? below : ((above >= 0 && above < 480) ? above : -1);
            if (source >= 0)
                std::memcpy (to.getLinePointer (y), from.getLinePointer (source), (size_t) 640 * 4);
        }
    }

    juce::Graphics g (screen);

    // The vertical blanking bar between two frames.
    g.setColour (juce::Colours::black);
    g.fillRect (0, offset + 2 - barHeight, 640, barHeight);

    if (flash)
    {
        g.setColour (juce::Colour (flashWhite));
        g.fillRect (0, offset + 2, 640, 2);
    }
}

void Tube::squashPicture (float sx, float sy, float glowAmount)
{
    tube::copyPicture (screen, scratch);
    tube::drawSquashed (scratch, screen, sx, sy);

    // The bright spot of the beam, w wide and sy · 240 + 5 high each way.
    if (glowAmount > 0.0f)
    {
        const auto w = sx * 320.0f + 5.0f;
        tube::drawBeamSpot (screen, juce::Colour (switchOnSpot).withAlpha (std::min (glowAmount, 1.0f)), w, (sy * 240.0f + 5.0f) / w);
    }
}

void Tube::drawChannelChangeSnow()
{
    drawSnow (1.0f);
    juce::Graphics g (screen);

    // A few bright horizontal streaks, now and then a broad one.
    const int count = random.nextInt (5) + 3;
    for (int i = 0; i < count; ++i)
    {
        const auto y = random.nextFloat() * 480.0f;
        const auto p = random.nextFloat();
        const auto q = random.nextFloat();
        const auto height = p < 0.3f ? q * 18.0f + 6.0f : q * 3.0f + 1.0f;
        const auto alpha = random.nextFloat() * 0.6f + 0.35f;
        const auto x = random.nextFloat() * 640.0f * 0.4f - 128.0f;
        const auto width = (random.nextFloat() * 0.8f + 0.6f) * 640.0f;

        g.setColour (juce::Colours::white.withAlpha (alpha));
        g.fillRect (juce::Rectangle<float> (x, y, width, height));
    }
}

void Tube::applyChannelChangeEffects (double s)
{
    if (s > 0.0 && s < 0.05)
    {
        // The old picture starts to roll down.
        rollPicture ((int) (s / 0.05 * 480.0 * 0.25), 12, false);
    }
    else if (s >= 0.34 && s < 0.62)
    {
        // The new picture, torn into shifted bands that settle.
        const auto m = (float) (1.0 - (s - 0.34) / 0.28);
        const auto intensity = m * m;

        tube::copyPicture (screen, scratch);
        juce::Graphics g (screen);
        g.fillAll (juce::Colours::black);

        for (int y = 0; y < 480;)
        {
            const int h = random.nextInt (40) + 6;
            const int dx = (int) ((2.0f * random.nextFloat() - 1.0f) * intensity * 640.0f * 0.35f);
            g.drawImage (scratch, dx, y, 640, h, 0, y, 640, h);

            if (random.nextFloat() < intensity * 0.35f + 0.05f)
            {
                const auto lineHeight = random.nextFloat() * 2.0f + 1.0f;
                g.setColour (juce::Colours::white.withAlpha (intensity * 0.5f + 0.25f));
                g.fillRect (juce::Rectangle<float> (0.0f, (float) y, 640.0f, lineHeight));
            }
            y += h;
        }

        g.setColour (juce::Colour (tearShadow));
        for (int bar = (int) (intensity * 6.0f); --bar >= 0;)
        {
            const auto y = random.nextFloat() * 480.0f;
            const auto height = random.nextFloat() * 6.0f + 2.0f;
            g.fillRect (juce::Rectangle<float> (0.0f, y, 640.0f, height));
        }
    }
    else if (s >= 0.62 && longSwitch)
    {
        // One full roll through the frame, easing out.
        const auto u = std::min ((s - 0.62) / 0.33, 1.0);
        const auto r = (int) ((1.0 - std::pow (1.0 - u, 3.0)) * 480.0) % 480;
        if (r >= 1)
            rollPicture (r, 16, true);
    }
}

juce::String Tube::bannerText() const
{
    return onCard ? juce::String ("CH U") : "CH " + juce::String (channel + 1);
}

void Tube::drawOverlays()
{
    // Most frames carry no lettering at all; they need no renderer.
    const bool lettering = powerDirection >= 0 && (bannerSeconds > 0.0 || held || readoutSeconds > 0.0);

    if (lettering)
    {
        juce::Graphics g (screen);

        if (bannerSeconds > 0.0)
        {
            const auto text = bannerText();
            const auto colour = onCard ? juce::Colour (cardLettering) : phosphorColour (channel, 0.747f);
            const auto a = (float) std::min (1.0, 3.0 * bannerSeconds); // fades over its last third of a second
            drawOutlined (g, text, rightAligned (text, rightEdge, bannerPixel), 26.0f, bannerPixel, colour, 0.28f * a, a);
        }

        // Blinks once a second.
        if (held && ! onCard && clock - std::floor (clock) < 0.7)
        {
            const juce::String text ("HOLD");
            drawOutlined (g, text, rightAligned (text, rightEdge, smallPixel), bottomLine, smallPixel,
                          phosphorColour (channel, 0.747f), (float) 0x47 / 255.0f, 1.0f);
        }

        if (readoutSeconds > 0.0)
        {
            const auto colour = onCard ? juce::Colour (cardLettering) : phosphorColour (channel, 0.083f);
            const auto a = (float) std::min (1.0, 3.0 * readoutSeconds);
            drawOutlined (g, readout, 28.0f, bottomLine, smallPixel, colour, 0.28f * a, a);
        }
    }

    // The test card is shown a little darker, lettering included.
    if (onCard)
    {
        const juce::Image::BitmapData picture (screen, juce::Image::BitmapData::readWrite);
        const auto dimming = juce::Colour (cardDimming).getPixelARGB();
        rows.split (picture.height, [&] (int firstRow, int endRow)
        {
            for (int y = firstRow; y < endRow; ++y)
                tube::blendRun (reinterpret_cast<juce::PixelARGB*> (picture.getLinePointer (y)), picture.width, dimming);
        });
    }
}

void Tube::applyPowerAnimation()
{
    const auto level = powerLevel;

    if (powerDirection > 0)
    {
        // The picture opens from a bright line; the glow fades by a third of the way.
        const auto sy = juce::jlimit (0.003f, 1.0f, (level - 0.08f) / 0.35f);
        squashPicture (1.0f, sy, 0.8f * std::max (0.0f, 1.0f - 3.0f * level));
    }
    else if (powerDirection < 0)
    {
        if (level > 0.6f)
        {
            // Collapses vertically into a line while the glow rises...
            const auto h = (level - 0.6f) / 0.4f;
            squashPicture (1.0f, std::max (h, 0.003f), 1.0f - 0.9f * h);
        }
        else
        {
            // ...then the line shrinks into a dot, which fades out.
            squashPicture (juce::jlimit (0.002f, 1.0f, (level - 0.25f) / 0.35f), 0.003f, std::min (4.0f * level, 1.0f));
        }
    }
}
