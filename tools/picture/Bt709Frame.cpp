#include "Bt709Frame.h"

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
} // namespace

Bt709Frame::Bt709Frame (int frameWidth, int frameHeight)
    : width (frameWidth), height (frameHeight), planes ((size_t) frameWidth * (size_t) frameHeight * 3 / 2)
{
    jassert (width % 2 == 0 && height % 2 == 0);
}

void Bt709Frame::convert (const juce::Image& picture, juce::Rectangle<int> area)
{
    jassert (picture.getWidth() == width && picture.getHeight() == height && picture.getFormat() == juce::Image::ARGB);

    const auto left = area.getX() & ~1, top = area.getY() & ~1;
    area = juce::Rectangle<int>::leftTopRightBottom (left, top, area.getRight() + (area.getRight() & 1), area.getBottom() + (area.getBottom() & 1))
               .getIntersection ({ width, height });

    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
    auto* lumaPlane = planes.data();
    auto* cbPlane = lumaPlane + (size_t) width * (size_t) height;
    auto* crPlane = cbPlane + (size_t) (width / 2) * (size_t) (height / 2);

    const auto x = area.getX(), count = area.getWidth();
    for (int y = area.getY(); y < area.getBottom(); y += 2)
    {
        const auto* upper = reinterpret_cast<const std::uint32_t*> (pixels.getLinePointer (y)) + x;
        const auto* lower = reinterpret_cast<const std::uint32_t*> (pixels.getLinePointer (y + 1)) + x;
        auto* upperLuma = lumaPlane + (size_t) y * (size_t) width + x;
        lumaRow (upper, upperLuma, count);
        lumaRow (lower, upperLuma + width, count);

        const auto chromaOffsetInPlane = (size_t) (y / 2) * (size_t) (width / 2) + (size_t) (x / 2);
        chromaRow (upper, lower, cbPlane + chromaOffsetInPlane, crPlane + chromaOffsetInPlane, count / 2);
    }
}
