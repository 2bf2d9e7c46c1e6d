#include "Tube.h"

#include "PixelVectors.h"
#include "PluginProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstring>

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

// The shading works on four output pixels at a time: each colour is a vector of four
// lanes, one per pixel.
using pixelvectors::Float4;
using pixelvectors::Int4;
using pixelvectors::toBytes;

/** One colour of a picture pixel on the glass: lifted blacks, glare, the glow's share,
    the shading with flicker and the aperture grille. The same expression serves single
    pixels (float) and groups of four (Float4), so both give identical results. */
template <typename T>
T shadeColour (T lift, T value, T glowValue, float glowAmount, T f, T grilleFactor)
{
    return lift + (value + glowAmount * glowValue) * f * grilleFactor;
}

/** Negative is 0, above 255 is 255, the rest is truncated (the values are far from
    overflowing an int). */
juce::uint32 toByte (float v)
{
    return (juce::uint32) juce::jlimit (0, 255, (int) v);
}

constexpr juce::uint32 opaqueRgb (juce::uint32 r, juce::uint32 g, juce::uint32 b)
{
    return 0xff000000u | (r << 16) | (g << 8) | b;
}

/** A backdrop pixel as an opaque colour, whatever the image's format. */
juce::uint32 opaquePixel (const juce::Image::BitmapData& data, int x, int y)
{
    const auto* p = data.getPixelPointer (x, y);
    switch (data.pixelFormat)
    {
        case juce::Image::RGB:
            return opaqueRgb (p[2], p[1], p[0]);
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

    // Sum each 4 × 4 block two colour bytes at a time (blue and red, green and alpha, in
    // 16-bit lanes: 16 × 255 fits), then average.
    for (int cy = 0; cy < glowRows; ++cy)
    {
        juce::uint32 blueRed[glowColumns] = {}, greenAlpha[glowColumns] = {};

        for (int y = 4 * cy; y < 4 * cy + 4; ++y)
        {
            const auto* row = reinterpret_cast<const juce::uint32*> (picture.getLinePointer (y));
            for (int cx = 0; cx < glowColumns; ++cx)
                for (int k = 0; k < 4; ++k)
                {
                    const auto v = row[4 * cx + k];
                    blueRed[cx] += v & 0x00ff00ffu;
                    greenAlpha[cx] += (v >> 8) & 0x00ff00ffu;
                }
        }

        auto* cell = glow.data() + 3 * cy * glowColumns;
        for (int cx = 0; cx < glowColumns; ++cx, cell += 3)
        {
            cell[0] = (float) (blueRed[cx] & 0xffffu) * 0.0625f;
            cell[1] = (float) (greenAlpha[cx] & 0xffffu) * 0.0625f;
            cell[2] = (float) (blueRed[cx] >> 16) * 0.0625f;
        }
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

    const auto* warp = warpMap.data();
    const auto* cells = glowIndex.data();
    const auto* shading = shade.data();
    const auto* glowCells = glow.data();
    const auto* backdropArt = backdropPixels.empty() ? nullptr : backdropPixels.data();

    // A software image's rows follow each other without gaps, so picture pixel s lies at
    // pixels[s].
    jassert (picture.lineStride == 640 * 4);
    const auto* pixels = reinterpret_cast<const juce::uint32*> (picture.data);

    /** The picture pixel s as seen through soft focus: blue from its left neighbour,
        green from itself, red from its right neighbour, all within its row. */
    const auto fringed = [pixels, fringe] (int s)
    {
        const int sx = s % 640;
        const int left = sx > 0 ? fringe : 0;
        const int right = sx < 639 ? fringe : 0;
        return (pixels[s - left] & 0x0000ffu) | (pixels[s] & 0x00ff00u) | (pixels[s + right] & 0xff0000u);
    };

    // The grille factors of four neighbouring columns, for each phase of the three-column pattern.
    Float4 grilleRed[3], grilleGreen[3], grilleBlue[3];
    for (int phase = 0; phase < 3; ++phase)
        for (int lane = 0; lane < 4; ++lane)
        {
            const auto* m = grille[(phase + lane) % 3];
            grilleRed[phase][lane] = m[0];
            grilleGreen[phase][lane] = m[1];
            grilleBlue[phase][lane] = m[2];
        }

    for (int yi = 0; yi < H; ++yi)
    {
        auto* o = reinterpret_cast<juce::uint32*> (out.getLinePointer (yi));
        const auto rowStart = (size_t) yi * (size_t) W;
        int xi = 0;

        for (; xi + 4 <= W; xi += 4)
        {
            const auto i = rowStart + (size_t) xi;
            Int4 s;
            Float4 f, glare;
            std::memcpy (&s, warp + i, sizeof s);
            std::memcpy (&f, shading + i, sizeof f);
            std::memcpy (&glare, sheen.data() + i, sizeof glare);

            const auto inPicture = s >= 0;
            const auto safe = s & inPicture; // lanes outside the picture read pixel 0, then are replaced

            // Soft focus takes blue from the left and red from the right neighbour,
            // within the row (the column is worked out exactly in float).
            const auto sf = __builtin_convertvector (safe, Float4);
            const auto rowOf = __builtin_convertvector (__builtin_convertvector ((sf + 0.5f) * (1.0f / 640.0f), Int4), Float4);
            const auto column = sf - rowOf * 640.0f;
            const auto leftIndex = safe - ((column > 0.0f) & fringe);
            const auto rightIndex = safe + ((column < 639.0f) & fringe);

            Int4 source;
            for (int lane = 0; lane < 4; ++lane)
                source[lane] = (std::int32_t) ((pixels[leftIndex[lane]] & 0x0000ffu) | (pixels[safe[lane]] & 0x00ff00u)
                                               | (pixels[rightIndex[lane]] & 0xff0000u));

            // Four glow cells (blue, green, red and the next cell's blue) turned into one
            // vector per colour.
            Float4 c0, c1, c2, c3;
            std::memcpy (&c0, glowCells + 3 * cells[i], sizeof c0);
            std::memcpy (&c1, glowCells + 3 * cells[i + 1], sizeof c1);
            std::memcpy (&c2, glowCells + 3 * cells[i + 2], sizeof c2);
            std::memcpy (&c3, glowCells + 3 * cells[i + 3], sizeof c3);
            const auto blueGreen01 = __builtin_shufflevector (c0, c1, 0, 4, 1, 5);
            const auto blueGreen23 = __builtin_shufflevector (c2, c3, 0, 4, 1, 5);
            const auto red01 = __builtin_shufflevector (c0, c1, 2, 6, 2, 6);
            const auto red23 = __builtin_shufflevector (c2, c3, 2, 6, 2, 6);
            const auto glowBlue = __builtin_shufflevector (blueGreen01, blueGreen23, 0, 1, 4, 5);
            const auto glowGreen = __builtin_shufflevector (blueGreen01, blueGreen23, 2, 3, 6, 7);
            const auto glowRed = __builtin_shufflevector (red01, red23, 0, 1, 4, 5);

            const auto phase = xi % 3;
            const auto flickered = f * k;
            const auto red = toBytes (shadeColour (glare + blackLift[0], __builtin_convertvector ((source >> 16) & 0xff, Float4),
                                                   glowRed, glowAmount, flickered, grilleRed[phase]));
            const auto green = toBytes (shadeColour (glare + blackLift[1], __builtin_convertvector ((source >> 8) & 0xff, Float4),
                                                     glowGreen, glowAmount, flickered, grilleGreen[phase]));
            const auto blue = toBytes (shadeColour (glare + blackLift[2], __builtin_convertvector (source & 0xff, Float4),
                                                    glowBlue, glowAmount, flickered, grilleBlue[phase]));
            const auto colour = (Int4) ((red << 16) | (green << 8) | blue) | (std::int32_t) 0xff000000u;

            // Glass without picture shows only its glare; the corners show the cabinet.
            const auto grey = toBytes (glare * f);
            const auto glass = (grey << 16) | (grey << 8) | grey | (std::int32_t) 0xff000000u;
            Int4 cabinet = Int4 {} + (std::int32_t) cabinetShadow;
            if (backdropArt != nullptr)
                std::memcpy (&cabinet, backdropArt + i, sizeof cabinet);

            const auto outside = (glass & (s == -1)) | (cabinet & ~(s == -1));
            const Int4 result = (colour & inPicture) | (outside & ~inPicture);
            std::memcpy (o + xi, &result, sizeof result);
        }

        // The last few pixels of a row whose width is not a multiple of four.
        for (; xi < W; ++xi)
        {
            const auto i = rowStart + (size_t) xi;
            const auto s = warp[i];
            const auto* m = grille[xi % 3];

            if (s >= 0)
            {
                const auto source = fringed (s);
                const auto* cell = glowCells + 3 * cells[i];
                const auto f = shading[i] * k;
                o[xi] = opaqueRgb (toByte (shadeColour (sheen[i] + blackLift[0], (float) ((source >> 16) & 0xff), cell[2], glowAmount, f, m[0])),
                                   toByte (shadeColour (sheen[i] + blackLift[1], (float) ((source >> 8) & 0xff), cell[1], glowAmount, f, m[1])),
                                   toByte (shadeColour (sheen[i] + blackLift[2], (float) (source & 0xff), cell[0], glowAmount, f, m[2])));
            }
            else if (s == -1)
            {
                const auto v = toByte (sheen[i] * shading[i]);
                o[xi] = opaqueRgb (v, v, v);
            }
            else
            {
                o[xi] = backdropArt != nullptr ? backdropArt[i] : cabinetShadow;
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
