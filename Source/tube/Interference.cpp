/*
 * Two stages of a frame's interference on the 640 × 480 screen. `Snow` keeps a 160 × 120 grid of
 * greys, one for each 4 × 4 block. `fall` first refills the grid from the frame's generator on
 * this thread. It then blends the grid into the screen, over row ranges handed out by
 * `frame.rows`, through one of three paths: the wide-vector rows, SSE2, or generic compiler
 * vectors. `rollPicture` copies the screen into `scratch` and rewrites the screen rows shifted
 * down with wraparound. It then draws the blanking bar and, optionally, a flash line just below
 * it.
 */
#include "Interference.h"

#include "pixels/PictureCopy.h"
#include "pixels/PixelVectors.h"
#include "pixels/WideRows.h"

#include <cstring>

// The interference of a television set: snow, and the picture rolling through the frame.

namespace tube
{
namespace
{
// 160 × 4 = 640 and 120 × 4 = 480, so each cell covers one 4 × 4 block of the screen.
constexpr int snowColumns = 160, snowRows = 120;
constexpr juce::uint32 flashWhite = 0x2effffff;
} // namespace

Snow::Snow() : cells (juce::Image::ARGB, snowColumns, snowRows, true, juce::SoftwareImageType()) {}

void Snow::fall (const FrameContext& frame, float amount)
{
    // One random grey per 4 × 4 block: the top byte of each new 48-bit seed.
    {
        const juce::Image::BitmapData greys (cells, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < snowRows; ++y)
            for (int x = 0; x < snowColumns; ++x)
                greys.getPixelPointer (x, y)[0] = (juce::uint8) ((juce::uint32) frame.random.nextInt() >> 24);
    }

    // `a` is the snow's weight out of 256. NaN and negative amounts give 0, and 1 or more gives
    // 256 (snow alone). For example, 0.5 gives 128, so `keep` is also 128.
    const int a = amount > 0.0f ? (amount >= 1.0f ? 256 : (int) (amount * 256.0f)) : 0;
    const juce::Image::BitmapData greys (cells, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData picture (frame.screen, juce::Image::BitmapData::readWrite);

    // Each block of four pixels mixes with its grey in 16-bit lanes; the alpha bytes stay
    // as they were. A lane never passes 255 · 256, so the sums cannot overflow.
    const auto keep = (std::uint16_t) (256 - a);
    const auto wide = frame.wideRows;

    // The grid is complete before the split, and the workers only read it, so the threads share it
    // without further ordering.
    frame.rows.split (480, [&] (int firstRow, int endRow)
    {
        for (int y = firstRow; y < endRow; ++y)
        {
            auto* p = picture.getLinePointer (y);
            // A byte pointer into the grid's row: the first byte of cell k sits at index 4k.
            const auto* cellRow = greys.getLinePointer (y / 4);

            if (wide)
            {
                pixels::widerows::mixSnowRow (p, cellRow, a, keep);
                continue;
            }

#if defined(__SSE2__)
            const auto zero = _mm_setzero_si128();
            const auto keep16 = _mm_set1_epi16 ((short) keep);
            const auto alphaBytes = _mm_set1_epi32 ((int) 0xff000000u);

            for (int x = 0; x < 640; x += 4, p += 16)
            {
                // With x a multiple of 4, `cellRow[x]` is the first byte of cell x/4, the block
                // holding pixels x to x+3. For example, under 200, cell 100 and a 128 give
                // (200·128 + 100·128) >> 8 = 150.
                const auto grey = _mm_set1_epi16 ((short) (cellRow[x] * a));
                const auto under = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p));
                const auto mix = [&] (__m128i lanes) { return _mm_srli_epi16 (_mm_add_epi16 (_mm_mullo_epi16 (lanes, keep16), grey), 8); };
                const auto mixed = _mm_packus_epi16 (mix (_mm_unpacklo_epi8 (under, zero)), mix (_mm_unpackhi_epi8 (under, zero)));
                // The mask takes each pixel's top byte from the old picture and the other three
                // bytes from the mix.
                _mm_storeu_si128 (reinterpret_cast<__m128i*> (p), _mm_or_si128 (_mm_andnot_si128 (alphaBytes, mixed), _mm_and_si128 (alphaBytes, under)));
            }
#else
            using Byte8 = std::uint8_t __attribute__ ((vector_size (8)));
            using pixelvectors::Short8;
            // Lanes 3 and 7 hold the two pixels' top bytes, which keep their old values as in the
            // SSE2 path.
            const Short8 colourLanes = { 0xffff, 0xffff, 0xffff, 0, 0xffff, 0xffff, 0xffff, 0 };

            for (int x = 0; x < 640; x += 2, p += 8)
            {
                // Pixels x and x+1 always fall in the same 4-wide block, since x is even.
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

void rollPicture (const FrameContext& frame, int offset, int barHeight, bool flash)
{
    // The rows are read from `scratch` while the screen is rewritten, so a source row is never
    // overwritten before it is copied.
    pixels::copyPicture (frame.screen, frame.scratch);

    // The picture is opaque, so this is what drawing it twice, at `offset` and at
    // `offset` - 480, gives.
    {
        const juce::Image::BitmapData from (frame.scratch, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData to (frame.screen, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < 480; ++y)
        {
            const auto below = y - offset, above = below + 480;
            // Each row takes `below` if it is on the picture, else `above`. For example, with
            // offset 100, row 50 takes row 430 and row 150 takes row 50.
            const auto source = (below >= 0 && below < 480) ? below : ((above >= 0 && above < 480) ? above : -1);
            if (source >= 0)
                std::memcpy (to.getLinePointer (y), from.getLinePointer (source), (size_t) 640 * 4);
        }
    }

    juce::Graphics g (frame.screen);

    g.setColour (juce::Colours::black);
    // The bar covers rows offset + 2 − barHeight to offset + 1. For example, offset 100 and
    // barHeight 10 cover rows 92 to 101, and Graphics clips any part off the image.
    g.fillRect (0, offset + 2 - barHeight, 640, barHeight);

    if (flash)
    {
        g.setColour (juce::Colour (flashWhite));
        // The two flash rows sit directly under the bar, for example rows 102 and 103.
        g.fillRect (0, offset + 2, 640, 2);
    }
}
} // namespace tube
