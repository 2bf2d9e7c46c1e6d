#pragma once

#include "tube/FrameContext.h"

namespace tube::power
{
/** The switch-on (direction +1) or switch-off (−1) animation at `level`, 0 … 1 of its way
    to full size: the picture opening from a bright line, or collapsing into a line and
    then a dot that fades out. */
void applyAnimation (const FrameContext& frame, float level, int direction);

/** The picture scaled by sx and sy about its centre on black, with the beam's bright
    spot over it at `glow` (0: none). */
void squashPicture (const FrameContext& frame, float sx, float sy, float glow);
} // namespace tube::power
