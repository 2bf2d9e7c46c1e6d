#pragma once

#include <vector>

struct CaptureRing;
struct TubeProbe;

namespace tube
{
/** The samples the oscilloscope draws from: the newest of the capture ring, or, while
    the picture is held, of the snapshot taken of the whole ring when the hold began. */
class ScopeSamples
{
public:
    ScopeSamples();

    /** Follows the hold switch: turned on, it takes the snapshot. Returns whether the
        switch changed. */
    bool hold (bool on, const CaptureRing& capture);
    bool held() const noexcept { return isHeld; }

    /** The newest `count` samples (of the snapshot while held) into left() and right(),
        oldest first. */
    void fetchNewest (const CaptureRing& capture, int count);

    const float* left() const noexcept { return workLeft.data(); }
    const float* right() const noexcept { return workRight.data(); }

private:
    friend struct ::TubeProbe; // lets tests look inside

    std::vector<float> workLeft, workRight;
    std::vector<float> heldLeft, heldRight;
    bool isHeld = false;
};
} // namespace tube
