#include "pixels/RowSplitter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// Splitting per-row work between the caller and the helper thread.

TEST (RowSplitter, EveryRowIsDoneOnceAndTheSplitReturnsOnlyWhenAllAre)
{
    pixels::RowSplitter splitter;
    const auto caller = std::this_thread::get_id();

    for (const bool enabled : { true, false })
    {
        splitter.setEnabled (enabled);

        for (const int rows : { 0, 1, 2, 3, 480, 483 })
        {
            std::vector<int> visits ((size_t) rows, 0); // each row written by one thread only
            std::atomic<int> callsOffCaller { 0 };

            splitter.split (rows, [&] (int first, int end)
            {
                if (std::this_thread::get_id() != caller)
                    ++callsOffCaller;
                for (int row = first; row < end; ++row)
                    ++visits[(size_t) row];
            });

            for (int row = 0; row < rows; ++row)
                EXPECT_EQ (visits[(size_t) row], 1) << "row " << row << " of " << rows << (enabled ? " with" : " without") << " the helper";

            // Turned off, nothing runs anywhere but on the caller.
            if (! enabled)
            {
                EXPECT_EQ (callsOffCaller.load(), 0);
            }
        }
    }
}

TEST (RowSplitter, ManySplitsInARowAndRestsBetweenThemAllComplete)
{
    // Back-to-back splits find the helper still spinning; those after a rest wake it,
    // and some of those are done by the caller alone before the helper is awake.
    pixels::RowSplitter splitter;
    std::vector<long> sums (480, 0);

    for (int round = 1; round <= 500; ++round)
    {
        splitter.split (480, [&] (int first, int end)
        {
            for (int row = first; row < end; ++row)
                sums[(size_t) row] += round;
        });

        if (round % 7 == 0)
            splitter.rest();
    }

    for (size_t row = 0; row < sums.size(); ++row)
        ASSERT_EQ (sums[row], 500L * 501L / 2L) << "row " << row;
}
