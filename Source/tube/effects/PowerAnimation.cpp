#include "PowerAnimation.h"

#include "pixels/PictureCopy.h"
#include "pixels/PictureSquash.h"

#include <algorithm>

namespace tube::power
{
namespace
{
constexpr juce::uint32 switchOnSpot = 0xfff2fff7;
} // namespace

void applyAnimation (const FrameContext& frame, float level, int direction)
{
    if (direction > 0)
    {
        // The picture opens from a bright line; the glow fades by a third of the way.
        const auto sy = juce::jlimit (0.003f, 1.0f, (level - 0.08f) / 0.35f);
        squashPicture (frame, 1.0f, sy, 0.8f * std::max (0.0f, 1.0f - 3.0f * level));
    }
    else if (direction < 0)
    {
        if (level > 0.6f)
        {
            // Collapses vertically into a line while the glow rises...
            const auto h = (level - 0.6f) / 0.4f;
            squashPicture (frame, 1.0f, std::max (h, 0.003f), 1.0f - 0.9f * h);
        }
        else
        {
            // ...then the line shrinks into a dot, which fades out.
            squashPicture (frame, juce::jlimit (0.002f, 1.0f, (level - 0.25f) / 0.35f), 0.003f, std::min (4.0f * level, 1.0f));
        }
    }
}

void squashPicture (const FrameContext& frame, float sx, float sy, float glow)
{
    pixels::copyPicture (frame.screen, frame.scratch);
    pixels::drawSquashed (frame.scratch, frame.screen, sx, sy);

    // The bright spot of the beam, w wide and sy · 240 + 5 high each way.
    if (glow > 0.0f)
    {
        const auto w = sx * 320.0f + 5.0f;
        pixels::drawBeamSpot (frame.screen, juce::Colour (switchOnSpot).withAlpha (std::min (glow, 1.0f)), w, (sy * 240.0f + 5.0f) / w);
    }
}
} // namespace tube::power
