#pragma once

#include <cstdint>

// The tube's busiest per-pixel passes once more, in 32-byte vectors: on processors with
// AVX2 they do the same whole-number arithmetic on twice the pixels per instruction, and
// the shading fetches the scattered picture pixels it shows with the processor's gather.
// Each gives exactly the pixels of the plain pass it stands in for.
namespace pixels::widerows
{
/** Whether this processor runs the wide passes. */
bool available();

/** The pixels of a row the wide lightRow works out, eight at a time: all but the first
    and last eight, so that the neighbours a soft focus reads lie within the row. */
constexpr int firstLitPixel = 8;
constexpr int endLitPixel = 632;

/** As tube::Glass::lightRow, pixel for pixel, from firstLitPixel up to endLitPixel. */
void lightRow (const std::uint32_t* row, std::uint32_t* lit, const std::int32_t* cells, int fringe);

/** One frame's numbers for the shading onto the glass, as the plain pass has them: each
    colour of an output pixel is
        (lift + glare / 32 + high (level << 6, high (high (shading, flicker), gain))) / 32
    in 16-bit whole numbers, where high takes the upper half of a 16 × 16-bit product. */
struct ShadeNumbers
{
    std::uint16_t flicker;
    std::uint16_t gain[3][3][16]; // per grille phase of the first pixel; blue, green, red; per pixel of sixteen
    std::uint16_t lift32[3];      // blue, green, red
};

/** One row of the glass: for each output pixel the picture pixel it shows (negative
    where it shows none), its shading and glare, and where it goes. */
struct GlassRow
{
    const std::int32_t* warp;
    const std::uint16_t* shading;
    const std::uint16_t* glare;
    const std::uint32_t* lit;
    std::uint32_t* out;
    int width;
};

/** Shades the row's pixels from x on, sixteen at a time, for as long as all sixteen show
    the picture, as the plain pass shades them. Returns the first pixel it left. */
int shadeWhileInPicture (const ShadeNumbers& numbers, const GlassRow& row, int x);

/** As blendRun: a premultiplied colour (given as its native 32-bit value and alpha) laid
    over `count` pixels, from the first on in eights; returns how many it did. */
int blendRow (void* pixels, int count, std::uint32_t colour, int alpha);

/** As tube::Snow mixes a row: each pixel's colour bytes become (byte · keep + grey)
    / 256, grey taken from every fourth byte of `greys` (once per four pixels); the
    alpha bytes stay. Does the whole 640-pixel row. */
void mixSnowRow (std::uint8_t* pixels, const std::uint8_t* greys, int a, int keep);

/** As pixels::receiveRow does from ghostOffset on: each pixel of `in` (a padded row) read
    `shift` pixels to the left, with the pixel ghostOffset to its left blended in at
    ghostAlpha out of 256, and the haze (its native 32-bit value and alpha) laid over, as
    blendRun lays it. Does the pixels from x on in eights while they end by `end`;
    returns the first pixel it left. */
int receiveRow (const std::uint32_t* in, std::uint32_t* out, int x, int end, int shift, int ghostOffset,
                std::uint32_t ghostAlpha, std::uint32_t haze, int hazeAlpha);

/** The bytes of `light` added onto `under` (or, if that is null, onto pixels all of the
    colour `background`), each saturating at 255, into `out`, 640 pixels; returns whether
    any colour byte of the light is not zero. */
bool addLightRow (const std::uint8_t* under, std::uint32_t background, const std::uint8_t* light, std::uint8_t* out);
} // namespace pixels::widerows
