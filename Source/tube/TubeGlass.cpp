#include "Tube.h"

#include "PluginProcessor.h"

#include <cmath>

// The last step of every frame: the flat picture goes onto the curved glass. Everything
// that depends only on the size (barrel map, rounded corners, vignette, glare, scan
// lines) is worked out once per size in makeWarp; a frame costs table look-ups, the glow
// blur and a few multiply-adds per pixel.

namespace
{
constexpr int glowColumns = 160;
constexpr int glowRows = 120;

constexpr float cornerRadiusX = 30.0f;
constexpr float cornerRadiusY = 26.0f;

constexpr juce::uint32 cabinetShadow = 0xff0a0a09; // shows in the corners before the cabinet art arrives

/** Aperture grille: each output column favours one of red, green, blue. */
constexpr float grille[3][3] = { { 1.04f, 0.98f, 0.98f }, { 0.98f, 1.04f, 0.98f }, { 0.98f, 0.98f, 1.04f } };

/** The faint blue-green of the glass's own blacks. */
constexpr float blackLift[3] = { 2.5f, 5.0f, 4.5f };

juce::uint8 toByte (float v)
{
    return v <= 0.0f ? 0 : (v >= 255.0f ? 255 : (juce::uint8) v);
}

juce::uint32 opaque (juce::uint8 r, juce::uint8 g, juce::uint8 b)
{
    return 0xff000000u | ((juce::uint32) r << 16) | ((juce::uint32) g << 8) | b;
}

/** A backdrop pixel as an opaque colour, whatever the image's format. */
juce::uint32 opaquePixel (const juce::Image::BitmapData& data, int x, int y)
{
    const auto* p = data.getPixelPointer (x, y);
    switch (data.pixelFormat)
    {
        case juce::Image::RGB:
            return opaque (p[2], p[1], p[0]);
        case juce::Image::SingleChannel:
            return (juce::uint32) p[0] * 0x01010101u;
        case juce::Image::ARGB:
        {
            const auto alpha = p[3];
            if (alpha == 0)
                return 0;
            const auto unpremultiply = [alpha] (juce::uint8 c) { return (juce::uint8) std::min (255, c * 255 / alpha); };
            return ((juce::uint32) alpha << 24) | ((juce::uint32) unpremultiply (p[2]) << 16)
                   | ((juce::uint32) unpremultiply (p[1]) << 8) | unpremultiply (p[0]);
        }
        case juce::Image::UnknownFormat:
        default:
            return 0;
    }
}

/** 5-tap box mean along one axis with clamped indices, via a running sum. */
void boxBlur (const float* in, float* out, int length, int stride)
{
    const auto at = [&] (int i) { return in[juce::jlimit (0, length - 1, i) * stride]; };

    float sum = 0.0f;
    for (int i = -2; i <= 2; ++i)
        sum += at (i);

    for (int i = 0; i < length; ++i)
    {
        out[i * stride] = 0.2f * sum;
        sum += at (i + 3) - at (i - 2);
    }
}
} // namespace

void Tube::makeWarp()
{
    const int W = getWidth(), H = getHeight();
    if (W < 1 || H < 1)
        return;

    output = juce::Image (juce::Image::ARGB, W, H, true, juce::SoftwareImageType());

    const auto count = (size_t) W * (size_t) H;
    warpMap.assign (count, -1);
    glowIndex.assign (count, 0);
    shade.assign (count, 0.0f);
    sheen.assign (count, 0.0f);

    const auto w = (float) W, h = (float) H;

    for (int yi = 0; yi < H; ++yi)
    {
        const auto y = (float) yi + 0.5f;
        const auto scanLine = (yi % 2 == 0) ? 1.0f : 0.8f;

        for (int xi = 0; xi < W; ++xi)
        {
            const auto x = (float) xi + 0.5f;
            const auto i = (size_t) yi * (size_t) W + (size_t) xi;

            // Rounded corners: quarter ellipses, outside them the cabinet shows.
            const auto cy = y < 26.0f ? 26.0f - y : (y > h - 26.0f ? y - (h - 26.0f) : 0.0f);
            const auto cx = x < 30.0f ? 30.0f - x : (x > w - 30.0f ? x - (w - 30.0f) : 0.0f);
            if (cy > 0.0f && cx > 0.0f
                && cx * cx / (cornerRadiusX * cornerRadiusX) + cy * cy / (cornerRadiusY * cornerRadiusY) > 1.0f)
            {
                warpMap[i] = -2;
                continue;
            }

            // A soft oval highlight left of centre near the top.
            sheen[i] = std::max (0.0f, 1.0f - std::hypot ((x - 0.28f * w) / (0.3f * w), (y - 0.1f * h) / (0.165f * w)))
                       * 0.09f * 255.0f;

            const auto vignette = 1.0f - 0.5f * std::min (std::hypot (x - w / 2.0f, y - h / 2.0f) / (0.62f * w), 1.0f);

            // Barrel mapping onto the picture.
            const auto u = 2.0f * x / w - 1.0f;
            const auto g = 2.0f * y / h - 1.0f;
            const auto sv = (g * (1.0f + 0.14f * u * u) + 1.0f) / 2.0f;
            const auto su = (u * (1.0f + 0.1f * g * g) + 1.0f) / 2.0f;

            if (sv >= 0.0f && sv < 1.0f && su >= 0.0f && su < 1.0f)
            {
                const int sy = (int) (sv * 480.0f);
                const int sx = (int) (su * 640.0f);
                warpMap[i] = sy * 640 + sx;
                glowIndex[i] = (sy / 4) * glowColumns + sx / 4;
                shade[i] = std::pow (16.0f * su * (1.0f - su) * sv * (1.0f - sv), 0.28f) * scanLine * vignette;
            }
            else
            {
                shade[i] = vignette; // glass without picture
            }
        }
    }

    backdropPixels.clear();
    if (backdrop.isValid() && backdrop.getWidth() == W && backdrop.getHeight() == H)
    {
        backdropPixels.assign (count, cabinetShadow);
        const juce::Image::BitmapData art (backdrop, juce::Image::BitmapData::readOnly);
        for (int yi = 0; yi < H; ++yi)
            for (int xi = 0; xi < W; ++xi)
            {
                const auto i = (size_t) yi * (size_t) W + (size_t) xi;
                if (warpMap[i] == -2)
                    backdropPixels[i] = opaquePixel (art, xi, yi);
            }
    }
}

void Tube::computeGlow()
{
    const juce::Image::BitmapData picture (screen, juce::Image::BitmapData::readOnly);

    for (int cy = 0; cy < glowRows; ++cy)
        for (int cx = 0; cx < glowColumns; ++cx)
        {
            int sums[3] = { 0, 0, 0 }; // B, G, R
            for (int y = 4 * cy; y < 4 * cy + 4; ++y)
            {
                const auto* p = picture.getPixelPointer (4 * cx, y);
                for (int x = 0; x < 4; ++x, p += 4)
                {
                    sums[0] += p[0];
                    sums[1] += p[1];
                    sums[2] += p[2];
                }
            }

            auto* cell = glow.data() + 3 * (cy * glowColumns + cx);
            for (int c = 0; c < 3; ++c)
                cell[c] = (float) sums[c] * 0.0625f;
        }

    for (int pass = 0; pass < 2; ++pass)
    {
        for (int cy = 0; cy < glowRows; ++cy)
            for (int c = 0; c < 3; ++c)
            {
                const auto offset = 3 * cy * glowColumns + c;
                boxBlur (glow.data() + offset, glowTemp.data() + offset, glowColumns, 3);
            }

        for (int cx = 0; cx < glowColumns; ++cx)
            for (int c = 0; c < 3; ++c)
            {
                const auto offset = 3 * cx + c;
                boxBlur (glowTemp.data() + offset, glow.data() + offset, glowRows, 3 * glowColumns);
            }
    }
}

void Tube::shadeOntoGlass()
{
    // Dim fade-in while warming up, and a 3 % flicker.
    auto k = powerDirection > 0 ? std::min (1.3f * powerLevel, 1.0f) : 1.0f;
    k *= 0.97f + 0.03f * random.nextFloat();

    // Brighter and softer settings bloom more.
    const auto glowAmount = onCard ? 0.1f
                                   : ((float) stepOf (processor.brightValue->load(), 7) / 7.0f * 0.9f + 0.35f)
                                         * (1.0f - 0.8f * focusAmount);

    // Soft focus splits red one pixel to the left and blue one to the right.
    const int fringe = focusAmount <= 0.5f ? 1 : 0;

    const juce::Image::BitmapData picture (screen, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (output, juce::Image::BitmapData::writeOnly);
    const int W = output.getWidth(), H = output.getHeight();

    for (int yi = 0; yi < H; ++yi)
    {
        auto* o = reinterpret_cast<juce::uint32*> (out.getLinePointer (yi));

        for (int xi = 0; xi < W; ++xi)
        {
            const auto i = (size_t) yi * (size_t) W + (size_t) xi;
            const auto s = warpMap[i];

            if (s >= 0)
            {
                const int sx = s % 640, sy = s / 640;
                const auto* row = picture.getLinePointer (sy);
                const float b = row[4 * std::max (sx - fringe, 0)];
                const float g = row[4 * sx + 1];
                const float r = row[4 * std::min (sx + fringe, 639) + 2];

                const auto* cell = glow.data() + 3 * glowIndex[i];
                const auto f = shade[i] * k;
                const auto* m = grille[xi % 3];
                const auto lift = sheen[i];

                o[xi] = opaque (toByte (lift + blackLift[0] + (r + glowAmount * cell[2]) * f * m[0]),
                                toByte (lift + blackLift[1] + (g + glowAmount * cell[1]) * f * m[1]),
                                toByte (lift + blackLift[2] + (b + glowAmount * cell[0]) * f * m[2]));
            }
            else if (s == -1)
            {
                const auto v = toByte (sheen[i] * shade[i]);
                o[xi] = opaque (v, v, v);
            }
            else
            {
                o[xi] = backdropPixels.empty() ? cabinetShadow : backdropPixels[i];
            }
        }
    }
}

void Tube::drawSwitchedOff()
{
    const juce::Image::BitmapData out (output, juce::Image::BitmapData::writeOnly);
    const int W = output.getWidth(), H = output.getHeight();

    for (int yi = 0; yi < H; ++yi)
    {
        auto* o = reinterpret_cast<juce::uint32*> (out.getLinePointer (yi));
        for (int xi = 0; xi < W; ++xi)
        {
            const auto i = (size_t) yi * (size_t) W + (size_t) xi;
            o[xi] = (warpMap[i] == -2 && ! backdropPixels.empty()) ? backdropPixels[i] : 0xff000000u;
        }
    }
}
