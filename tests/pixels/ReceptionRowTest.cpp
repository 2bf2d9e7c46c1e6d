// The weak reception's row pass, against the same steps done one after the other.

#include "pixels/ReceptionRow.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** The row shifted (black where it uncovers an edge), the ghost blended in, the haze laid
    over: each step over the whole row before the next. */
std::vector<juce::uint32> stepByStep (const std::vector<juce::uint32>& in, int shift, juce::uint32 ghostAlpha, juce::PixelARGB hazeColour)
{
    const int width = (int) in.size();
    std::vector<juce::uint32> out ((size_t) width, 0xff000000u);
    for (int x = 0; x < width; ++x)
        if (x - shift >= 0 && x - shift < width)
            out[(size_t) x] = in[(size_t) (x - shift)];

    for (int x = pixels::ghostOffset; x < width; ++x)
    {
        juce::uint32 mixed = 0;
        for (int byte = 0; byte < 32; byte += 8)
        {
            const auto under = (out[(size_t) x] >> byte) & 0xffu, over = (in[(size_t) (x - pixels::ghostOffset)] >> byte) & 0xffu;
            mixed |= ((under * (256u - ghostAlpha) + over * ghostAlpha) >> 8) << byte;
        }
        out[(size_t) x] = mixed;
    }

    for (auto& pixel : out)
        reinterpret_cast<juce::PixelARGB*> (&pixel)->blend (hazeColour);
    return out;
}
} // namespace

TEST (ReceptionRow, EveryShiftGhostAndHazeGivesWhatTheStepsOneAfterTheOtherGive)
{
    juce::Random random (3);
    pixels::PaddedRow row;
    for (int x = 0; x < pixels::pictureWidth; ++x)
        row.row()[x] = 0xff000000u | ((juce::uint32) random.nextInt() & 0xffffffu);
    std::vector<juce::uint32> in (row.row(), row.row() + pixels::pictureWidth);

    for (const auto hazeAlpha : { 0.0f, 0.062f, 0.1f })
        for (const juce::uint32 ghostAlpha : { 0u, 51u, 81u, 256u })
            for (int shift = -pixels::maxShift; shift <= pixels::maxShift; ++shift)
            {
                const auto hazeColour = juce::Colour (0xff808080).withAlpha (hazeAlpha).getPixelARGB();
                std::vector<juce::uint32> out ((size_t) pixels::pictureWidth, 0u);
                pixels::receiveRow (row.row(), out.data(), shift, ghostAlpha, hazeColour);

                ASSERT_EQ (out, stepByStep (in, shift, ghostAlpha, hazeColour))
                    << "shift " << shift << ", ghost " << ghostAlpha << ", haze " << hazeAlpha;
            }
}
