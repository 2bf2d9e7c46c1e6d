#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace controls
{
/** Turns mouse-wheel movement into detent steps. A notched wheel steps once per event,
    whatever its size; a smooth wheel or trackpad once for each 0.12 of movement gathered
    in `accumulated`, and what is left over is dropped. Returns +1, -1 or 0 (no step yet). */
inline int wheelStep (float& accumulated, const juce::MouseWheelDetails& wheel)
{
    accumulated += wheel.deltaX + wheel.deltaY;
    if (std::abs (accumulated) < 0.12f && wheel.isSmooth)
        return 0;

    const auto direction = accumulated > 0.0f ? 1 : -1;
    accumulated = 0.0f;
    return direction;
}
} // namespace controls
