#include "Bt709Frame.h"

#include <algorithm>
#include <cmath>

namespace
{
// BT.709's weights of red and blue in luma; green's is what is left.
constexpr double kr = 0.2126, kb = 0.0722, kg = 1.0 - kr - kb;

// Limited range: luma spans 219 steps from 16, colour differences 224 steps around 128.
constexpr double lumaScale = 219.0 / 255.0, chromaScale = 224.0 / 255.0;

constexpr int fractionBits = 16;
constexpr std::int32_t fixed (double value)
{
    return (std::int32_t) (value * (1 << fractionBits) + (value < 0.0 ? -0.5 : 0.5));
}

constexpr std::int32_t yR = fixed (kr * lumaScale), yG = fixed (kg * lumaScale), yB = fixed (kb * lumaScale);

// Cb = (B - Y) / (2 (1 - kb)) and Cr = (R - Y) / (2 (1 - kr)), each taken from the sum of
// the four pixels it covers, hence the quarter.
constexpr std::int32_t cbR = fixed (-kr / (2.0 * (1.0 - kb)) * chromaScale / 4.0);
constexpr std::int32_t cbG = fixed (-kg / (2.0 * (1.0 - kb)) * chromaScale / 4.0);
constexpr std::int32_t cbB = fixed (0.5 * chromaScale / 4.0);
constexpr std::int32_t crR = fixed (0.5 * chromaScale / 4.0);
constexpr std::int32_t crG = fixed (-kg / (2.0 * (1.0 - kr)) * chromaScale / 4.0);
constexpr std::int32_t crB = fixed (-kb / (2.0 * (1.0 - kr)) * chromaScale / 4.0);

constexpr std::int32_t half = 1 << (fractionBits - 1);
constexpr std::int32_t lumaOffset = (16 << fractionBits) + half;
constexpr std::int32_t chromaOffset = (128 << fractionBits) + half;

// A JUCE ARGB pixel read as one 32-bit word on a little-endian machine: 0xAARRGGBB.
inline std::int32_t red (std::uint32_t p) { return (std::int32_t) ((p >> 16) & 0xff); }
inline std::int32_t green (std::uint32_t p) { return (std::int32_t) ((p >> 8) & 0xff); }
inline std::int32_t blue (std::uint32_t p) { return (std::int32_t) (p & 0xff); }

inline std::uint8_t luma (std::uint32_t p)
{
    return (std::uint8_t) ((yR * red (p) + yG * green (p) + yB * blue (p) + lumaOffset) >> fractionBits);
}

// The two loops below are most of the tool's own time for a video. They are kept plain
// so that the compiler vectorises them, and built for AVX2 as well where the machine has
// it (chosen when the program starts).
#if defined(__x86_64__) && defined(__GNUC__)
 #define VECTORISED_FOR_EACH_MACHINE __attribute__ ((target_clones ("avx2", "default")))
#else
 #define VECTORISED_FOR_EACH_MACHINE
#endif

VECTORISED_FOR_EACH_MACHINE
void lumaRow (const std::uint32_t* pixels, std::uint8_t* into, int count)
{
    for (int i = 0; i < count; ++i)
        into[i] = luma (pixels[i]);
}

/** Cb and Cr for `pairs` two-by-two blocks of two rows. */
VECTORISED_FOR_EACH_MACHINE
void chromaRow (const std::uint32_t* upper, const std::uint32_t* lower, std::uint8_t* cb, std::uint8_t* cr, int pairs)
{
    for (int i = 0; i < pairs; ++i)
    {
        const auto a = upper[2 * i], b = upper[2 * i + 1], c = lower[2 * i], d = lower[2 * i + 1];
        const auto r = red (a) + red (b) + red (c) + red (d);
        const auto g = green (a) + green (b) + green (c) + green (d);
        const auto bl = blue (a) + blue (b) + blue (c) + blue (d);
        cb[i] = (std::uint8_t) ((cbR * r + cbG * g + cbB * bl + chromaOffset) >> fractionBits);
        cr[i] = (std::uint8_t) ((crR * r + crG * g + crB * bl + chromaOffset) >> fractionBits);
    }
}
juce::Rectangle<int> widenedToEven (juce::Rectangle<int> area)
{
    return juce::Rectangle<int>::leftTopRightBottom (area.getX() & ~1, area.getY() & ~1,
                                                     area.getRight() + (area.getRight() & 1), area.getBottom() + (area.getBottom() & 1));
}
} // namespace

Bt709Frame::Bt709Frame (int frameWidth, int frameHeight)
    : width (frameWidth), height (frameHeight), planes ((size_t) frameWidth * (size_t) frameHeight * 3 / 2)
{
    jassert (width % 2 == 0 && height % 2 == 0);
}

void Bt709Frame::convert (const juce::Image& background, const juce::Image& picture, juce::Point<int> at, bool whole)
{
    jassert (background.getWidth() == width && background.getHeight() == height);
    jassert (background.getFormat() == juce::Image::ARGB && picture.getFormat() == juce::Image::ARGB);

    const juce::Rectangle<int> frame { width, height };
    auto shown = picture.getBounds().translated (at.x, at.y).getIntersection (frame);
    if (shown.isEmpty())
        shown = {};
    const auto area = whole ? frame : widenedToEven (shown).getIntersection (frame);

    const juce::Image::BitmapData under (background, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData over (picture, juce::Image::BitmapData::readOnly);

    // Where pixel x of row y comes from: the picture within its area, the background elsewhere.
    const auto row = [&] (int y, int x, bool inPicture)
    {
        return inPicture ? reinterpret_cast<const std::uint32_t*> (over.getLinePointer (y - at.y)) + (x - at.x)
                         : reinterpret_cast<const std::uint32_t*> (under.getLinePointer (y)) + x;
    };
    const auto rowShowsPicture = [&] (int y) { return y >= shown.getY() && y < shown.getBottom(); };
    const auto pixel = [&] (int x, int y) { return *row (y, x, rowShowsPicture (y) && x >= shown.getX() && x < shown.getRight()); };

    auto* lumaPlane = planes.data();
    auto* cbPlane = lumaPlane + (size_t) width * (size_t) height;
    auto* crPlane = cbPlane + (size_t) (width / 2) * (size_t) (height / 2);

    // Columns of whole two-by-two blocks: left of the picture, within it, right of it; a
    // block that straddles either edge of the picture is taken pixel by pixel.
    const auto left = area.getX(), right = area.getRight();
    const auto pictureLeft = std::clamp (shown.getX(), left, right), pictureRight = std::clamp (shown.getRight(), pictureLeft, right);
    const auto innerLeft = (pictureLeft + 1) & ~1, innerRight = std::max (innerLeft, pictureRight & ~1);

    for (int y = area.getY(); y < area.getBottom(); y += 2)
    {
        for (const auto lineY : { y, y + 1 })
        {
            auto* luma = lumaPlane + (size_t) lineY * (size_t) width;
            const auto inPicture = rowShowsPicture (lineY);
            lumaRow (row (lineY, left, false), luma + left, pictureLeft - left);
            lumaRow (row (lineY, pictureLeft, inPicture), luma + pictureLeft, pictureRight - pictureLeft);
            lumaRow (row (lineY, pictureRight, false), luma + pictureRight, right - pictureRight);
        }

        const auto chromaRowStart = (size_t) (y / 2) * (size_t) (width / 2);
        auto* cb = cbPlane + chromaRowStart;
        auto* cr = crPlane + chromaRowStart;
        const auto blocks = [&] (int from, int to, bool inPicture)
        {
            if (to > from)
                chromaRow (row (y, from, inPicture && rowShowsPicture (y)), row (y + 1, from, inPicture && rowShowsPicture (y + 1)),
                           cb + from / 2, cr + from / 2, (to - from) / 2);
        };
        const auto straddlingBlock = [&] (int x)
        {
            const std::uint32_t upper[] { pixel (x, y), pixel (x + 1, y) }, lower[] { pixel (x, y + 1), pixel (x + 1, y + 1) };
            chromaRow (upper, lower, cb + x / 2, cr + x / 2, 1);
        };

        blocks (left, pictureLeft & ~1, false);
        if (innerLeft != (pictureLeft & ~1))
            straddlingBlock (pictureLeft & ~1);
        blocks (innerLeft, innerRight, true);
        if (innerRight < ((pictureRight + 1) & ~1))
            straddlingBlock (innerRight);
        blocks ((pictureRight + 1) & ~1, right, false);
    }
}
