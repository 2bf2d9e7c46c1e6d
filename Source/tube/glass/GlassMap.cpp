#include "GlassMap.h"

#include <algorithm>
#include <cmath>

namespace tube
{
namespace
{
constexpr float cornerRadiusX = 30.0f;
constexpr float cornerRadiusY = 26.0f;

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

/** The artwork between its pixels, as bilinear filtering shows it at (x, y) in pixel
    units (pixel centres at whole numbers). */
juce::uint32 blendedPixel (const juce::Image::BitmapData& data, float x, float y)
{
    const int x0 = juce::jlimit (0, data.width - 1, (int) std::floor (x)), y0 = juce::jlimit (0, data.height - 1, (int) std::floor (y));
    const int x1 = std::min (x0 + 1, data.width - 1), y1 = std::min (y0 + 1, data.height - 1);
    const auto fx = juce::jlimit (0.0f, 1.0f, x - (float) x0), fy = juce::jlimit (0.0f, 1.0f, y - (float) y0);
    const juce::uint32 corners[4] = { opaquePixel (data, x0, y0), opaquePixel (data, x1, y0), opaquePixel (data, x0, y1), opaquePixel (data, x1, y1) };
    const float weights[4] = { (1.0f - fx) * (1.0f - fy), fx * (1.0f - fy), (1.0f - fx) * fy, fx * fy };

    juce::uint32 result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        auto channel = 0.0f;
        for (int c = 0; c < 4; ++c)
            channel += weights[c] * (float) ((corners[c] >> shift) & 0xffu);
        result |= (juce::uint32) juce::jlimit (0, 255, (int) std::lround (channel)) << shift;
    }
    return result;
}

/** The scan lines' mean brightness over the rows from `from` to `to` (in component
    pixels): even rows are lit fully, odd rows at 0.8. A zoomed-out output pixel spans
    parts of more than one row, and shows their mean, as filtering the picture would. */
float scanLineMean (float from, float to)
{
    const auto lightUpTo = [] (float t) // the integral from row 0 up to t
    {
        const auto pairs = std::floor (t / 2.0f);
        const auto rest = t - 2.0f * pairs;
        return 1.8f * pairs + (rest < 1.0f ? rest : 1.0f + 0.8f * (rest - 1.0f));
    };
    return to > from ? (lightUpTo (to) - lightUpTo (from)) / (to - from) : 1.0f;
}
} // namespace

void GlassMap::build (int componentWidth, int componentHeight, float scale, juce::Point<float> phase, const juce::Image& backdrop)
{
    const auto zoomed = scale != 1.0f;
    const int W = zoomed ? std::max (1, (int) std::ceil ((float) componentWidth * scale + phase.x)) : componentWidth;
    const int H = zoomed ? std::max (1, (int) std::ceil ((float) componentHeight * scale + phase.y)) : componentHeight;
    width = W;
    height = H;

    const auto count = (size_t) W * (size_t) H;
    warp.assign (count, bareGlass);
    shade.assign (count, 0);
    sheen.assign (count, 0);

    const auto toShade = [] (float v) { return (std::uint16_t) std::lround (juce::jlimit (0.0f, 1.0f, v) / shadeUnit); };

    // Everything below is in component pixels: w × h, and (x, y) the centre of an output
    // pixel, an edge pixel that lies partly outside taken at the edge.
    const auto w = (float) componentWidth, h = (float) componentHeight;
    const auto toComponent = [scale, zoomed] (int outputPixel, float pixelPhase, float size)
    {
        return zoomed ? juce::jlimit (0.5f, size - 0.5f, ((float) outputPixel + 0.5f - pixelPhase) / scale) : (float) outputPixel + 0.5f;
    };

    for (int yi = 0; yi < H; ++yi)
    {
        const auto y = toComponent (yi, phase.y, h);
        const auto scanLine = zoomed ? scanLineMean (((float) yi - phase.y) / scale, ((float) yi + 1.0f - phase.y) / scale)
                                     : ((yi % 2 == 0) ? 1.0f : 0.8f);

        for (int xi = 0; xi < W; ++xi)
        {
            const auto x = toComponent (xi, phase.x, w);
            const auto i = (size_t) yi * (size_t) W + (size_t) xi;

            // Rounded corners: quarter ellipses, outside them the cabinet shows.
            const auto cy = y < 26.0f ? 26.0f - y : (y > h - 26.0f ? y - (h - 26.0f) : 0.0f);
            const auto cx = x < 30.0f ? 30.0f - x : (x > w - 30.0f ? x - (w - 30.0f) : 0.0f);
            if (cy > 0.0f && cx > 0.0f
                && cx * cx / (cornerRadiusX * cornerRadiusX) + cy * cy / (cornerRadiusY * cornerRadiusY) > 1.0f)
            {
                warp[i] = cabinet;
                continue;
            }

            // A soft oval highlight left of centre near the top.
            sheen[i] = (std::uint16_t) std::lround (std::max (0.0f, 1.0f - std::hypot ((x - 0.28f * w) / (0.3f * w), (y - 0.1f * h) / (0.165f * w)))
                                                    * 0.09f * 255.0f / sheenUnit);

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
                warp[i] = sy * 640 + sx;
                shade[i] = toShade (std::pow (16.0f * su * (1.0f - su) * sv * (1.0f - sv), 0.28f) * scanLine * vignette);
            }
            else
            {
                shade[i] = toShade (vignette); // glass without picture
            }
        }
    }

    cellRowsLitBefore.assign ((size_t) H, 0);
    for (int yi = 0, needed = 0; yi < H; ++yi)
    {
        for (int xi = 0; xi < W; ++xi)
            if (const auto source = warp[(size_t) yi * (size_t) W + (size_t) xi]; source >= 0)
                needed = std::max (needed, source / 640 / 4 + 1);
        cellRowsLitBefore[(size_t) yi] = needed;
    }

    backdropPixels.clear();
    if (backdrop.isValid() && backdrop.getWidth() == componentWidth && backdrop.getHeight() == componentHeight)
    {
        backdropPixels.assign (count, cabinetShadow);
        const juce::Image::BitmapData art (backdrop, juce::Image::BitmapData::readOnly);
        for (int yi = 0; yi < H; ++yi)
            for (int xi = 0; xi < W; ++xi)
            {
                const auto i = (size_t) yi * (size_t) W + (size_t) xi;
                if (warp[i] == cabinet)
                    backdropPixels[i] = zoomed ? blendedPixel (art, toComponent (xi, phase.x, w) - 0.5f, toComponent (yi, phase.y, h) - 0.5f)
                                               : opaquePixel (art, xi, yi);
            }
    }
}
} // namespace tube
