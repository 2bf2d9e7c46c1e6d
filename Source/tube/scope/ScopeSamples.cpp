/*
 * Keeps the samples the scope draws from in four buffers the size of the capture ring: two work
 * buffers read by drawing, and two that take a snapshot of the whole ring when hold is switched
 * on.
 */
#include "ScopeSamples.h"

#include "audio/CaptureRing.h"

#include <algorithm>

namespace tube
{
ScopeSamples::ScopeSamples()
    : workLeft ((size_t) CaptureRing::capacity, 0.0f),
      workRight ((size_t) CaptureRing::capacity, 0.0f),
      heldLeft ((size_t) CaptureRing::capacity, 0.0f),
      heldRight ((size_t) CaptureRing::capacity, 0.0f)
{
}

bool ScopeSamples::hold (bool on, const CaptureRing& capture)
{
    // Repeating the same switch state takes no new snapshot and reports no change.
    if (on == isHeld)
        return false;

    if (on)
        readNewest (capture, CaptureRing::capacity, heldLeft.data(), heldRight.data());
    isHeld = on;
    return true;
}

void ScopeSamples::fetchNewest (const CaptureRing& capture, int count)
{
    if (isHeld)
    {
        // The tail of the snapshot is its newest samples; count must not exceed the ring's
        // capacity.
        const auto from = (size_t) (CaptureRing::capacity - count);
        std::copy_n (heldLeft.begin() + (std::ptrdiff_t) from, count, workLeft.begin());
        std::copy_n (heldRight.begin() + (std::ptrdiff_t) from, count, workRight.begin());
    }
    else
    {
        readNewest (capture, count, workLeft.data(), workRight.data());
    }
}
} // namespace tube
