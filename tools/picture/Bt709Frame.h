#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

/** One video frame in the form the encoder takes it: Y'CbCr by the BT.709 matrix, in
    limited range (16 to 235 for Y', 16 to 240 for Cb and Cr), with Cb and Cr at half
    the size each way (yuv420p). The tool converts its frames itself rather than letting
    ffmpeg do it, so that what does not change from frame to frame (the set around the
    tube) is converted once, and so that the matrix is the one the video is tagged with. */
class Bt709Frame
{
public:
    Bt709Frame (int width, int height);

    /** Converts `picture` laid over `background` (an opaque ARGB image of this frame's
        size) with its top left at `at`: the whole frame when `whole`, otherwise only the
        picture's area, widened to even bounds since each Cb and Cr sample covers two by
        two pixels. The picture is read where it lies and never copied into the frame. */
    void convert (const juce::Image& background, const juce::Image& picture, juce::Point<int> at, bool whole);

    /** The three planes, one after the other, as ffmpeg's yuv420p reads them. */
    const std::uint8_t* data() const noexcept { return planes.data(); }
    size_t size() const noexcept { return planes.size(); }

private:
    int width, height;
    std::vector<std::uint8_t> planes;
};
