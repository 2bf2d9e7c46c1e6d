#include "Tube.h"

#include "OpaquePicture.h"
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
using pixelvectors::Int4;
using pixelvectors::Short8;
using pixelvectors::mulHigh;
using pixelvectors::narrow;

constexpr juce::uint32 opaqueRgb (juce::uint32 r, juce::uint32 g, juce::uint32 b)
{
    return 0xff000000u | (r << 16) | (g << 8) | b;
}

/** The fixed-point numbers of one frame's shading, and the shading of single pixels in
    exactly the arithmetic the groups of eight use. */
struct ShadeNumbers
{
    ShadeNumbers (float k, float litUnit)
    {
        flicker = Short8 {} + (std::uint16_t) std::lround (k * 65535.0f);
        for (int column = 0; column < 3; ++column)
            for (int c = 0; c < 3; ++c)
                gain[column][c] = (std::uint16_t) std::lround (grille[column][c] * litUnit * 32768.0f);

        // Eight neighbouring columns at each phase of the three-column pattern.
        for (int phase = 0; phase < 3; ++phase)
            for (int c = 0; c < 3; ++c)
                for (int lane = 0; lane < 8; ++lane)
                    gain8[phase][c][lane] = gain[(phase + lane) % 3][c];

        for (int c = 0; c < 3; ++c)
            lift32[c] = Short8 {} + (std::uint16_t) std::lround (blackLift[c] * 32.0f);
    }

    static std::uint32_t high (std::uint32_t a, std::uint32_t b) { return (a * b) >> 16; }

    /** One output pixel: picture pixel s (or -1 bare glass, -2 cabinet) with its shading
        and glare levels, in grille column `column`. */
    juce::uint32 pixel (std::int32_t s, std::uint16_t f, std::uint16_t glareLevel, int column, const std::uint32_t* lit) const
    {
        if (s == -2)
            return cabinetShadow;

        if (s == -1)
        {
            const auto grey = high (glareLevel, f) >> 10;
            return opaqueRgb (grey, grey, grey);
        }

        const auto fk = high (f, flicker[0]);
        juce::uint32 channels[3];
        for (int c = 0; c < 3; ++c)
        {
            const auto level = ((lit[s] >> (20 - 10 * c)) & 1023u) << 6;
            const auto sum = (lift32[c][0] + (glareLevel >> 5) + high (level, high (fk, gain[column][c]))) >> 5;
            channels[c] = std::min (sum, 255u);
        }
        return opaqueRgb (channels[0], channels[1], channels[2]);
    }

    /** The same numbers, laid out for the wide pass. */
    tube::widerows::ShadeNumbers wide() const
    {
        tube::widerows::ShadeNumbers numbers {};
        numbers.flicker = flicker[0];
        for (int c = 0; c < 3; ++c) // blue, green, red
        {
            numbers.lift32[c] = lift32[2 - c][0];
            for (int phase = 0; phase < 3; ++phase)
                for (int lane = 0; lane < 16; ++lane)
                    numbers.gain[phase][c][lane] = gain[(phase + lane) % 3][2 - c];
        }
        return numbers;
    }

    Short8 flicker;
    std::uint16_t gain[3][3];  // per grille column, red, green, blue
    Short8 gain8[3][3];
    Short8 lift32[3];
};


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

constexpr int glowRowFloats = 3 * glowColumns;

/** 5-tap box mean along one row of the glow cells (three colours interleaved), with the
    row's ends repeated. The row is padded first so the sum needs no clamping and
    vectorises. */
void blurAlongRow (const float* source, float* dest)
{
    float padded[glowRowFloats + 12];
    std::memcpy (padded + 6, source, sizeof (float) * glowRowFloats);
    for (int c = 0; c < 3; ++c)
    {
        padded[c] = padded[3 + c] = source[c];
        padded[glowRowFloats + 6 + c] = padded[glowRowFloats + 9 + c] = source[glowRowFloats - 3 + c];
    }

    for (int i = 0; i < glowRowFloats; ++i)
        dest[i] = 0.2f * (padded[i] + padded[i + 3] + padded[i + 6] + padded[i + 9] + padded[i + 12]);
}

/** 5-tap box mean down the columns of the glow cells into one row, with the top and
    bottom rows repeated. */
void blurDownColumns (const float* in, float* out, int row)
{
    const auto rowAt = [in] (int r) { return in + juce::jlimit (0, glowRows - 1, r) * glowRowFloats; };
    const auto* a = rowAt (row - 2);
    const auto* b = rowAt (row - 1);
    const auto* c = rowAt (row);
    const auto* d = rowAt (row + 1);
    const auto* e = rowAt (row + 2);
    auto* dest = out + row * glowRowFloats;
    for (int i = 0; i < glowRowFloats; ++i)
        dest[i] = 0.2f * (a[i] + b[i] + c[i] + d[i] + e[i]);
}
} // namespace

void Tube::makeWarp()
{
    // The glass is worked out per output pixel. At zoom 1 those are the component's
    // pixels; zoomed out they are the device pixels it covers (glassScale of them per
    // component pixel, the first glassPhase short of its origin), so that paint() can
    // blit the frame without scaling it.
    const int componentWidth = getWidth(), componentHeight = getHeight();
    if (componentWidth < 1 || componentHeight < 1)
        return;

    const auto zoomed = glassScale != 1.0f;
    const int W = zoomed ? std::max (1, (int) std::ceil ((float) componentWidth * glassScale + glassPhase.x)) : componentWidth;
    const int H = zoomed ? std::max (1, (int) std::ceil ((float) componentHeight * glassScale + glassPhase.y)) : componentHeight;

    output = tube::makeOpaquePicture (W, H);
    outputShowsSwitchedOff = false;

    const auto count = (size_t) W * (size_t) H;
    warpMap.assign (count, -1);
    shade.assign (count, 0);
    sheen.assign (count, 0);

    const auto toShade = [] (float v) { return (std::uint16_t) std::lround (juce::jlimit (0.0f, 1.0f, v) / shadeUnit); };

    // Everything below is in component pixels: w × h, and (x, y) the centre of an output
    // pixel, an edge pixel that lies partly outside taken at the edge.
    const auto w = (float) componentWidth, h = (float) componentHeight;
    const auto toComponent = [this, zoomed] (int outputPixel, float phase, float size)
    {
        return zoomed ? juce::jlimit (0.5f, size - 0.5f, ((float) outputPixel + 0.5f - phase) / glassScale) : (float) outputPixel + 0.5f;
    };

    for (int yi = 0; yi < H; ++yi)
    {
        const auto y = toComponent (yi, glassPhase.y, h);
        const auto scanLine = zoomed ? scanLineMean (((float) yi - glassPhase.y) / glassScale, ((float) yi + 1.0f - glassPhase.y) / glassScale)
                                     : ((yi % 2 == 0) ? 1.0f : 0.8f);

        for (int xi = 0; xi < W; ++xi)
        {
            const auto x = toComponent (xi, glassPhase.x, w);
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
                warpMap[i] = sy * 640 + sx;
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
            if (const auto source = warpMap[(size_t) yi * (size_t) W + (size_t) xi]; source >= 0)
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
                if (warpMap[i] == -2)
                    backdropPixels[i] = zoomed ? blendedPixel (art, toComponent (xi, glassPhase.x, w) - 0.5f, toComponent (yi, glassPhase.y, h) - 0.5f)
                                               : opaquePixel (art, xi, yi);
            }
    }
}

void Tube::computeGlow()
{
    // The glow is two passes of a 5 × 5 box blur over the picture's 4 × 4 block means.
    // Each step works on whole rows of cells, split between two threads; a step reads
    // only what the step before it finished, through a buffer of its own. The last
    // column pass is done by lightCellRows, row by row as it needs the cells.
    const juce::Image::BitmapData picture (screen, juce::Image::BitmapData::readOnly);

    rows.split (glowRows, [&] (int firstCellRow, int endCellRow)
    {
        for (int cy = firstCellRow; cy < endCellRow; ++cy)
        {
            // Sum each 4 × 4 block: first the four rows byte by byte (a plain loop, so it
            // vectorises), then each block's four pixels, colour by colour, and average.
            std::uint16_t rowSums[640 * 4];
            const auto* r0 = picture.getLinePointer (4 * cy);
            const auto* r1 = picture.getLinePointer (4 * cy + 1);
            const auto* r2 = picture.getLinePointer (4 * cy + 2);
            const auto* r3 = picture.getLinePointer (4 * cy + 3);
            for (int i = 0; i < 640 * 4; ++i)
                rowSums[i] = (std::uint16_t) (r0[i] + r1[i] + r2[i] + r3[i]);

            auto* cells = glow.data() + cy * glowRowFloats;
            auto* cell = cells;
            for (int cx = 0; cx < glowColumns; ++cx, cell += 3)
            {
                const auto* block = rowSums + 16 * cx;
#if defined(__SSE2__)
                // The block's four pixels, two to a register, added pairwise and then the
                // two halves; each sum is below 4096, so 16 bits hold it.
                const auto pairs = _mm_add_epi16 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (block)),
                                                  _mm_loadu_si128 (reinterpret_cast<const __m128i*> (block + 8)));
                const auto sums = _mm_unpacklo_epi16 (_mm_add_epi16 (pairs, _mm_srli_si128 (pairs, 8)), _mm_setzero_si128());
                float means[4];
                _mm_storeu_ps (means, _mm_mul_ps (_mm_cvtepi32_ps (sums), _mm_set1_ps (0.0625f)));
                std::memcpy (cell, means, 3 * sizeof (float)); // blue, green, red
#else
                for (int c = 0; c < 3; ++c) // blue, green, red
                    cell[c] = (float) (block[c] + block[4 + c] + block[8 + c] + block[12 + c]) * 0.0625f;
#endif
            }

            blurAlongRow (cells, glowTemp.data() + cy * glowRowFloats);
        }
    });

    rows.split (glowRows, [&] (int firstCellRow, int endCellRow)
    {
        for (int cy = firstCellRow; cy < endCellRow; ++cy)
        {
            blurDownColumns (glowTemp.data(), glow.data(), cy);
            blurAlongRow (glow.data() + cy * glowRowFloats, glowLastRows.data() + cy * glowRowFloats);
        }
    });
}

void Tube::lightCellRows (float glowAmount, int fringe, int firstCellRow, int endCellRow)
{
    // Everything the shading needs from the flat picture, worked out in picture order
    // (rows read straight through, one glow cell per four pixels) so that the warped
    // shading reads a single value per pixel. In whole numbers: a colour byte is 7/4 of
    // a unit, and the glow's share is added in sevenths of a byte.
    static_assert (litUnit == 4.0f / 7.0f);
    const juce::Image::BitmapData picture (screen, juce::Image::BitmapData::readOnly);

    for (int cy = firstCellRow; cy < endCellRow; ++cy)
    {
        // The glow's last column pass, then its share of each cell, in sevenths of a
        // byte and below 2300, so a unit never passes 1021.
        blurDownColumns (glowLastRows.data(), glow.data(), cy);
        const auto* cellGlow = glow.data() + cy * glowRowFloats;
        auto* cells = glowShares.data() + cy * glowRowFloats;
        for (int i = 0; i < glowRowFloats; ++i)
            cells[i] = (std::int32_t) std::min (2300.0f, glowAmount * cellGlow[i] * 7.0f + 0.5f);

        for (int y = 4 * cy; y < 4 * cy + 4; ++y)
        {
            const auto* row = reinterpret_cast<const juce::uint32*> (picture.getLinePointer (y));
            auto* lit = litPicture.data() + y * 640;
            if (wideRows)
            {
                lightRow (row, lit, cells, fringe, 0, tube::widerows::firstLitPixel);
                tube::widerows::lightRow (row, lit, cells, fringe);
                lightRow (row, lit, cells, fringe, tube::widerows::endLitPixel, 640);
            }
            else
            {
                lightRow (row, lit, cells, fringe, 0, 640);
            }
        }
    }
}

void Tube::lightRow (const juce::uint32* row, std::uint32_t* lit, const std::int32_t* cells, int fringe, int from, int to)
{
    for (int x = from; x < to; x += 4)
    {
        const auto* cell = cells + 3 * (x / 4);

        // Soft focus takes blue from the left and red from the right neighbour, within
        // the row.
        Int4 left, centre, right;
        if (x > 0 && x < 636)
        {
            std::memcpy (&left, row + x - fringe, sizeof left);
            std::memcpy (&centre, row + x, sizeof centre);
            std::memcpy (&right, row + x + fringe, sizeof right);
        }
        else
        {
            for (int lane = 0; lane < 4; ++lane)
            {
                const int at = x + lane;
                left[lane] = (std::int32_t) row[at > 0 ? at - fringe : at];
                centre[lane] = (std::int32_t) row[at];
                right[lane] = (std::int32_t) row[at < 639 ? at + fringe : at];
            }
        }

        const auto units = [] (Int4 bytes, std::int32_t glowSevenths) { return ((bytes << 3) - bytes + glowSevenths + 2) >> 2; };
        const auto packed = units (left & 0xff, cell[0])
                          | (units ((centre >> 8) & 0xff, cell[1]) << 10)
                          | (units ((right >> 16) & 0xff, cell[2]) << 20);
        std::memcpy (lit + x, &packed, sizeof packed);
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

    // Each colour is worked out in 16-bit whole numbers, eight pixels at a time:
    //   colour · 32 = (lift + glare) · 32 + lit · shading · flicker · grille · litUnit · 32
    // where the products are taken as the high halves of 16 × 16-bit products.
    const ShadeNumbers numbers (k, litUnit);
    const auto wideNumbers = wideRows ? numbers.wide() : tube::widerows::ShadeNumbers {};

    const juce::Image::BitmapData out (output, juce::Image::BitmapData::writeOnly);
    const int W = output.getWidth(), H = output.getHeight();

    const auto* warp = warpMap.data();
    const auto* shading = shade.data();
    const auto* glare = sheen.data();
    const auto* lit = litPicture.data();
    const auto* backdropArt = backdropPixels.empty() ? nullptr : backdropPixels.data();

    auto shadeRows = [&] (int firstRow, int endRow)
    {
        for (int yi = firstRow; yi < endRow; ++yi)
        {
            auto* o = reinterpret_cast<juce::uint32*> (out.getLinePointer (yi));
            const auto rowStart = (size_t) yi * (size_t) W;
            const tube::widerows::GlassRow glassRow { warp + rowStart, shading + rowStart, glare + rowStart, lit, o, W };
            int xi = 0;

            while (xi + 8 <= W)
            {
                if (wideRows)
                {
                    const auto next = tube::widerows::shadeWhileInPicture (wideNumbers, glassRow, xi);
                    if (next != xi)
                    {
                        xi = next;
                        continue;
                    }
                }

                const auto i = rowStart + (size_t) xi;
                Int4 s0, s1;
                std::memcpy (&s0, warp + i, sizeof s0);
                std::memcpy (&s1, warp + i + 4, sizeof s1);

                const auto allInPicture = (s0[0] | s0[1] | s0[2] | s0[3] | s1[0] | s1[1] | s1[2] | s1[3]) >= 0;
                if (! allInPicture)
                {
                    // Near the glass's edge: one pixel at a time.
                    for (int x = xi; x < xi + 8; ++x)
                        o[x] = numbers.pixel (warp[rowStart + (size_t) x], shading[rowStart + (size_t) x], glare[rowStart + (size_t) x], x % 3, lit);
                    xi += 8;
                    continue;
                }

                Int4 lit0, lit1;
                for (int lane = 0; lane < 4; ++lane)
                {
                    lit0[lane] = (std::int32_t) lit[s0[lane]];
                    lit1[lane] = (std::int32_t) lit[s1[lane]];
                }

                Short8 f, glareLevels;
                std::memcpy (&f, shading + i, sizeof f);
                std::memcpy (&glareLevels, glare + i, sizeof glareLevels);
                const auto fk = mulHigh (f, numbers.flicker);
                const auto glare32 = glareLevels >> 5;
                const auto phase = xi % 3;

                const auto colour = [&] (int shift, int c)
                {
                    const auto level = narrow ((lit0 >> shift) & 1023, (lit1 >> shift) & 1023) << 6;
                    return (numbers.lift32[c] + glare32 + mulHigh (level, mulHigh (fk, numbers.gain8[phase][c]))) >> 5;
                };

                pixelvectors::storeOpaque (o + xi, colour (0, 2), colour (10, 1), colour (20, 0));
                xi += 8;
            }

            // The last few pixels of a row whose width is not a multiple of eight.
            for (; xi < W; ++xi)
                o[xi] = numbers.pixel (warp[rowStart + (size_t) xi], shading[rowStart + (size_t) xi], glare[rowStart + (size_t) xi], xi % 3, lit);

            // The cabinet's artwork in the rounded corners: a run at each end of the row.
            if (backdropArt != nullptr)
            {
                for (int x = 0; x < W && warp[rowStart + (size_t) x] == -2; ++x)
                    o[x] = backdropArt[rowStart + (size_t) x];
                for (int x = W - 1; x >= 0 && warp[rowStart + (size_t) x] == -2; --x)
                    o[x] = backdropArt[rowStart + (size_t) x];
            }
        }
    };

    if (helping)
    {
        rows.split (glowRows, [&] (int firstCellRow, int endCellRow) { lightCellRows (glowAmount, fringe, firstCellRow, endCellRow); });
        rows.split (H, shadeRows);
        return;
    }

    // On one thread, each band of the lit picture is made just before the first glass
    // row that shows it, and is shaded while it is still in the processor's cache.
    int cellRowsLit = 0;
    for (int yi = 0; yi < H; ++yi)
    {
        if (const auto needed = cellRowsLitBefore[(size_t) yi]; needed > cellRowsLit)
        {
            lightCellRows (glowAmount, fringe, cellRowsLit, needed);
            cellRowsLit = needed;
        }
        shadeRows (yi, yi + 1);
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
