#pragma once

namespace pixels
{
/** The tube's flat picture, in pixels: the size every per-row pass of it works on. */
inline constexpr int pictureWidth = 640;
inline constexpr int pictureHeight = 480;
} // namespace pixels
