#pragma once

#include "tube/FrameContext.h"

namespace tube
{
/** A channel change's picture, `s` seconds after it began: the old picture rolling
    away, then a snow burst, the new picture torn into bands that settle and, in a long
    change, one full roll through the frame. */
namespace channelchange
{
/** The snow burst between the old and the new channel's pictures, from 0.05 s to 0.34 s:
    it stands in for the channel's picture. */
constexpr double snowFrom = 0.05, snowUntil = 0.34;
inline bool showsSnow (double s) { return s > snowFrom && s < snowUntil; }

/** The snow burst with a few bright streaks, drawn over the whole picture. */
void drawSnowBurst (const FrameContext& frame);

/** What the change does to the channel's picture at `s`: the roll, the tearing or the
    long change's roll; nothing outside a change (s = 0) or between them. */
void applyEffects (const FrameContext& frame, double s, bool longChange);
} // namespace channelchange
} // namespace tube
