/*
 * Tests readNewest, which copies the newest samples of a CaptureRing into two caller buffers,
 * oldest first. The fixture fills every slot with its own index on the left and its negation on
 * the right, so each assertion can name the slot it expects. Each test sets writePos directly to
 * place the newest sample.
 */
#include "audio/CaptureRing.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace
{
struct RingReader : testing::Test
{
    std::unique_ptr<CaptureRing> ring = std::make_unique<CaptureRing>();

    void SetUp() override
    {
        // Sample i of the ring holds i (left) and -i (right), so positions are visible.
        for (int i = 0; i < CaptureRing::capacity; ++i)
        {
            ring->left[i] = (float) i;
            ring->right[i] = (float) -i;
        }
    }

    std::vector<float> left, right;

    std::uint32_t read (int count)
    {
        left.assign ((size_t) count, 0.0f);
        right.assign ((size_t) count, 0.0f);
        return readNewest (*ring, count, left.data(), right.data());
    }
};
} // namespace

TEST_F (RingReader, WindowThatWrapsComesFromTheEndThenTheStart)
{
    ring->writePos = 200;
    // With writePos 200 and 1000 samples requested, the first 800 outputs come from slots
    // capacity-800 to capacity-1, then slots 0 to 199 follow.
    EXPECT_EQ (read (1000), 200u);

    for (int k = 0; k < 800; ++k)
        ASSERT_EQ (left[(size_t) k], (float) (CaptureRing::capacity - 800 + k)) << k;

    for (int k = 0; k < 200; ++k)
    {
        ASSERT_EQ (left[(size_t) (800 + k)], (float) k);
        ASSERT_EQ (right[(size_t) (800 + k)], (float) -k);
    }
}

TEST_F (RingReader, WholeRingIsReadOldestFirst)
{
    // writePos is five whole laps plus 12345, and only its masked part matters, so the oldest
    // sample read is slot 12345 modulo capacity.
    ring->writePos = 5u * CaptureRing::capacity + 12345u;
    read (CaptureRing::capacity);

    for (int k = 0; k < CaptureRing::capacity; ++k)
        ASSERT_EQ (left[(size_t) k], (float) ((12345 + k) % CaptureRing::capacity)) << k;
}

TEST_F (RingReader, WindowEndsAtTheLastWrittenSampleAcrossTheCounterWrap)
{
    // 2^32 is a multiple of the capacity, so the masked index runs on without a jump.
    for (std::uint32_t position : { 0xffffffffu, 0u, 1u, 0xfffffff0u })
    {
        ring->writePos = position;
        read (3);
        // The newest sample sits one before writePos. At writePos 0 that is slot mask, the last
        // slot, reached by the unsigned wrap of 0 - 1.
        const auto newest = (float) ((position - 1u) & CaptureRing::mask);
        EXPECT_EQ (left[2], newest) << position;
    }
}

TEST_F (RingReader, RequestsBeyondTheRingAreLimitedToIt)
{
    ring->writePos = 7;
    std::vector<float> l ((size_t) CaptureRing::capacity + 10, -1.0f), r = l;
    readNewest (*ring, CaptureRing::capacity + 10, l.data(), r.data());

    // Asking for capacity + 10 writes only capacity samples, the last being slot 6 when writePos
    // is 7. The -1 still at index capacity shows the extra places are left untouched.
    EXPECT_EQ (l[(size_t) CaptureRing::capacity - 1], 6.0f);
    EXPECT_EQ (l[(size_t) CaptureRing::capacity], -1.0f); // nothing written past the limit
}
