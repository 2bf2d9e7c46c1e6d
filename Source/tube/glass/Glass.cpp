#include "Glass.h"

#include "pixels/OpaquePicture.h"
#include "pixels/PictureSize.h"
#include "pixels/PixelVectors.h"
#include "pixels/WideRows.h"

#include <cmath>
#include <cstring>

namespace tube
{
namespace
{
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
        if (s == GlassMap::cabinet)
            return cabinetShadow;

        if (s == GlassMap::bareGlass)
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
    pixels::widerows::ShadeNumbers wide() const
    {
        pixels::widerows::ShadeNumbers numbers {};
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
} // namespace

Glass::Glass() : litPicture ((size_t) pixels::pictureWidth * (size_t) pixels::pictureHeight, 0) {}

void Glass::setComponentSize (int width, int height)
{
    componentWidth = width;
    componentHeight = height;
    layOut();
}

void Glass::setPixelGrid (float newScale, juce::Point<float> newPhase)
{
    if (newScale == gridScale && newPhase == gridPhase)
        return;

    gridScale = newScale;
    gridPhase = newPhase;
    layOut();
}

void Glass::setBackdrop (const juce::Image& image)
{
    if (image == backdrop)
        return;

    backdrop = image;
    layOut();
}

void Glass::layOut()
{
    if (componentWidth < 1 || componentHeight < 1)
        return;

    map.build (componentWidth, componentHeight, gridScale, gridPhase, backdrop);
    output = pixels::makeOpaquePicture (map.width, map.height);
    outputShowsSwitchedOff = false;
}

void Glass::lightCellRows (const juce::Image::BitmapData& picture, float glowAmount, int fringe, bool wideRows, int firstCellRow, int endCellRow)
{
    // Everything the shading needs from the flat picture, worked out in picture order
    // (rows read straight through, one glow cell per four pixels) so that the warped
    // shading reads a single value per pixel. In whole numbers: a colour byte is 7/4 of
    // a unit, and the glow's share is added in sevenths of a byte, which keeps a unit
    // below 1021.
    static_assert (litUnit == 4.0f / 7.0f);

    for (int cy = firstCellRow; cy < endCellRow; ++cy)
    {
        const auto* cells = glow.finishRow (cy, glowAmount);

        for (int y = 4 * cy; y < 4 * cy + 4; ++y)
        {
            const auto* row = reinterpret_cast<const juce::uint32*> (picture.getLinePointer (y));
            auto* lit = litPicture.data() + y * 640;
            if (wideRows)
            {
                lightRow (row, lit, cells, fringe, 0, pixels::widerows::firstLitPixel);
                pixels::widerows::lightRow (row, lit, cells, fringe);
                lightRow (row, lit, cells, fringe, pixels::widerows::endLitPixel, 640);
            }
            else
            {
                lightRow (row, lit, cells, fringe, 0, 640);
            }
        }
    }
}

void Glass::lightRow (const juce::uint32* row, std::uint32_t* lit, const std::int32_t* cells, int fringe, int from, int to)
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
            // At the row's ends, a neighbour outside the row is the pixel itself.
            juce::uint32 lefts[4], centres[4], rights[4];
            for (int lane = 0; lane < 4; ++lane)
            {
                const int at = x + lane;
                lefts[lane] = row[at > 0 ? at - fringe : at];
                centres[lane] = row[at];
                rights[lane] = row[at < 639 ? at + fringe : at];
            }
            std::memcpy (&left, lefts, sizeof left);
            std::memcpy (&centre, centres, sizeof centre);
            std::memcpy (&right, rights, sizeof right);
        }

        const auto units = [] (Int4 bytes, std::int32_t glowSevenths) { return ((bytes << 3) - bytes + glowSevenths + 2) >> 2; };
        const auto packed = units (left & 0xff, cell[0])
                          | (units ((centre >> 8) & 0xff, cell[1]) << 10)
                          | (units ((right >> 16) & 0xff, cell[2]) << 20);
        std::memcpy (lit + x, &packed, sizeof packed);
    }
}

void Glass::shade (const FrameContext& frame, Power power, bool onCard)
{
    if (output.isNull())
        return;
    outputShowsSwitchedOff = false;

    const juce::Image::BitmapData picture (frame.screen, juce::Image::BitmapData::readOnly);
    glow.compute (picture, frame.rows);

    // Dim fade-in while warming up, and a 3 % flicker.
    auto k = power.direction > 0 ? std::min (1.3f * power.level, 1.0f) : 1.0f;
    k *= 0.97f + 0.03f * frame.random.nextFloat();

    // Brighter and softer settings bloom more.
    const auto focusAmount = frame.steps.focusAmount();
    const auto glowAmount = onCard ? 0.1f
                                   : ((float) frame.steps.bright / 7.0f * 0.9f + 0.35f) * (1.0f - 0.8f * focusAmount);

    // Soft focus splits red one pixel to the left and blue one to the right.
    const int fringe = focusAmount <= 0.5f ? 1 : 0;
    const auto wideRows = frame.wideRows;

    // Each colour is worked out in 16-bit whole numbers, eight pixels at a time:
    //   colour · 32 = (lift + glare) · 32 + lit · shading · flicker · grille · litUnit · 32
    // where the products are taken as the high halves of 16 × 16-bit products.
    const ShadeNumbers numbers (k, litUnit);
    const auto wideNumbers = wideRows ? numbers.wide() : pixels::widerows::ShadeNumbers {};

    const juce::Image::BitmapData out (output, juce::Image::BitmapData::writeOnly);
    const int W = output.getWidth(), H = output.getHeight();

    const auto* warp = map.warp.data();
    const auto* shading = map.shade.data();
    const auto* glare = map.sheen.data();
    const auto* lit = litPicture.data();
    const auto* backdropArt = map.backdropPixels.empty() ? nullptr : map.backdropPixels.data();

    auto shadeRows = [&] (int firstRow, int endRow)
    {
        for (int yi = firstRow; yi < endRow; ++yi)
        {
            auto* o = reinterpret_cast<juce::uint32*> (out.getLinePointer (yi));
            const auto rowStart = (size_t) yi * (size_t) W;
            const pixels::widerows::GlassRow glassRow { warp + rowStart, shading + rowStart, glare + rowStart, lit, o, W };
            int xi = 0;

            while (xi + 8 <= W)
            {
                if (wideRows)
                {
                    const auto next = pixels::widerows::shadeWhileInPicture (wideNumbers, glassRow, xi);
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

    if (frame.rows.isEnabled())
    {
        frame.rows.split (Glow::rows, [&] (int firstCellRow, int endCellRow) { lightCellRows (picture, glowAmount, fringe, wideRows, firstCellRow, endCellRow); });
        frame.rows.split (H, shadeRows);
        return;
    }

    // On one thread, each band of the lit picture is made just before the first glass
    // row that shows it, and is shaded while it is still in the processor's cache.
    int cellRowsLit = 0;
    for (int yi = 0; yi < H; ++yi)
    {
        if (const auto needed = map.cellRowsLitBefore[(size_t) yi]; needed > cellRowsLit)
        {
            lightCellRows (picture, glowAmount, fringe, wideRows, cellRowsLit, needed);
            cellRowsLit = needed;
        }
        shadeRows (yi, yi + 1);
    }
}

bool Glass::showSwitchedOff()
{
    // It depends only on the size and the backdrop.
    if (output.isNull() || outputShowsSwitchedOff)
        return false;

    const juce::Image::BitmapData out (output, juce::Image::BitmapData::writeOnly);
    const int W = output.getWidth(), H = output.getHeight();

    for (int yi = 0; yi < H; ++yi)
    {
        auto* o = reinterpret_cast<juce::uint32*> (out.getLinePointer (yi));
        for (int xi = 0; xi < W; ++xi)
        {
            const auto i = (size_t) yi * (size_t) W + (size_t) xi;
            o[xi] = (map.warp[i] == GlassMap::cabinet && ! map.backdropPixels.empty()) ? map.backdropPixels[i] : 0xff000000u;
        }
    }

    outputShowsSwitchedOff = true;
    return true;
}
} // namespace tube
