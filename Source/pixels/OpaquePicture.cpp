/*
 * Makes JUCE images over pixel storage of its own: four bytes a pixel in rows of 4 * width bytes,
 * filled with opaque black when made, and declared to JUCE as RGB. JUCE reaches the memory through
 * initialiseBitmapData, draws into it with a software renderer made over the same data, and
 * duplicates it through clone. makeOpaquePicture wraps a new instance in an Image.
 */
#include "OpaquePicture.h"

#include <algorithm>
#include <cstring>

namespace
{
class OpaquePixelData : public juce::ImagePixelData
{
public:
    OpaquePixelData (int w, int h)
        : ImagePixelData (juce::Image::RGB, w, h),
          lineStride (4 * std::max (1, w))
    {
        // A width or height of zero or less still gets one pixel, so the block is never empty.
        const auto count = (size_t) std::max (1, w) * (size_t) std::max (1, h);
        pixels.allocate (count, false);
        // In the native 32-bit ARGB word the alpha is the top byte, so every pixel starts fully
        // opaque.
        std::fill_n (pixels.get(), count, 0xff000000u);
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        // Listeners are told before drawing starts that the pixels may change.
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
    }

    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
    {
        const auto offset = (size_t) x * 4 + (size_t) y * (size_t) lineStride;
        bitmap.data = reinterpret_cast<juce::uint8*> (pixels.get()) + offset;
        // The size runs from the requested pixel to the end of the last row, not to the end of the
        // requested area.
        bitmap.size = (size_t) height * (size_t) lineStride - offset;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = lineStride;
        bitmap.pixelStride = 4;

        // Only writable access announces a change; reads leave listeners alone.
        if (mode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }

    juce::ImagePixelData::Ptr clone() override
    {
        auto* copy = new OpaquePixelData (width, height);
        // Copies whole rows at once: lineStride times the height, clamped to one row as in the
        // constructor.
        std::memcpy (copy->pixels.get(), pixels.get(), (size_t) lineStride * (size_t) std::max (1, height));
        return *copy;
    }

    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }

private:
    juce::HeapBlock<juce::uint32> pixels;
    const int lineStride;
};
} // namespace

namespace pixels
{
juce::Image makeOpaquePicture (int width, int height)
{
    return juce::Image (*new OpaquePixelData (width, height));
}
} // namespace pixels
