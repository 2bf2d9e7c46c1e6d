#pragma once

#include <algorithm>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace tube
{
/** The highest and lowest of left[j] + right[j] for j in [from, to), to > from.

    A slow sweep reads tens of thousands of samples a frame, so this goes four at a time.
    The samples are finite (the capture makes them so), and then the largest and smallest
    come out the same in any order of comparison. */
struct SumRange
{
    float highest, lowest;
};

inline SumRange sumRange (const float* left, const float* right, int from, int to)
{
    auto highest = left[from] + right[from], lowest = highest;
    int j = from + 1;

#if defined(__SSE2__)
    if (to - j >= 8)
    {
        auto high4 = _mm_set1_ps (highest), low4 = high4;
        for (; j + 4 <= to; j += 4)
        {
            const auto sum = _mm_add_ps (_mm_loadu_ps (left + j), _mm_loadu_ps (right + j));
            high4 = _mm_max_ps (high4, sum);
            low4 = _mm_min_ps (low4, sum);
        }

        alignas (16) float highs[4], lows[4];
        _mm_store_ps (highs, high4);
        _mm_store_ps (lows, low4);
        highest = std::max ({ highs[0], highs[1], highs[2], highs[3] });
        lowest = std::min ({ lows[0], lows[1], lows[2], lows[3] });
    }
#endif

    for (; j < to; ++j)
    {
        const auto sum = left[j] + right[j];
        highest = std::max (highest, sum);
        lowest = std::min (lowest, sum);
    }
    return { highest, lowest };
}
} // namespace tube
