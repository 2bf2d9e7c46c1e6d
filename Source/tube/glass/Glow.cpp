#include "Glow.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace tube
{
namespace
{
constexpr int glowRows = Glow::rows;
constexpr int glowRowFloats = Glow::rowFloats;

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

Glow::Glow()
    : glow ((size_t) rows * rowFloats, 0.0f),
      glowTemp ((size_t) rows * rowFloats, 0.0f),
      glowLastRows ((size_t) rows * rowFloats, 0.0f),
      shares ((size_t) rows * rowFloats, 0)
{
}

void Glow::compute (const juce::Image::BitmapData& picture, pixels::RowSplitter& splitter)
{
    // Each step works on whole rows of cells, split between two threads; a step reads
    // only what the step before it finished, through a buffer of its own.
    splitter.split (glowRows, [&] (int firstCellRow, int endCellRow)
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
            for (int cx = 0; cx < columns; ++cx, cell += 3)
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

    splitter.split (glowRows, [&] (int firstCellRow, int endCellRow)
    {
        for (int cy = firstCellRow; cy < endCellRow; ++cy)
        {
            blurDownColumns (glowTemp.data(), glow.data(), cy);
            blurAlongRow (glow.data() + cy * glowRowFloats, glowLastRows.data() + cy * glowRowFloats);
        }
    });
}

const std::int32_t* Glow::finishRow (int cellRow, float glowAmount)
{
    blurDownColumns (glowLastRows.data(), glow.data(), cellRow);
    const auto* cellGlow = glow.data() + cellRow * glowRowFloats;
    auto* cells = shares.data() + cellRow * glowRowFloats;
    for (int i = 0; i < glowRowFloats; ++i)
        cells[i] = (std::int32_t) std::min (2300.0f, glowAmount * cellGlow[i] * 7.0f + 0.5f);
    return cells;
}
} // namespace tube
