/*
 * Reads the ring's newest samples in at most two contiguous copies per channel, split where the
 * window wraps past the ring's end.
 */
#include "CaptureRing.h"

#include <algorithm>

std::uint32_t readNewest (const CaptureRing& ring, int count, float* destLeft, float* destRight) noexcept
{
    const std::uint32_t snapshot = ring.writePos.load (std::memory_order_acquire);
    const int n = std::clamp (count, 0, CaptureRing::capacity);

    // Example: snapshot 10, n 16 gives (10 − 16) & mask = 262,138, so firstRun is 6 and the other
    // 10 come from index 0.
    const auto start = (int) ((snapshot - (std::uint32_t) n) & CaptureRing::mask);
    const int firstRun = std::min (CaptureRing::capacity - start, n);

    [[maybe_unused]] const RingCopyScope tolerated; // does something only under ThreadSanitizer
    std::copy_n (ring.left + start, firstRun, destLeft);
    std::copy_n (ring.right + start, firstRun, destRight);
    std::copy_n (ring.left, n - firstRun, destLeft + firstRun);
    std::copy_n (ring.right, n - firstRun, destRight + firstRun);
    return snapshot;
}
