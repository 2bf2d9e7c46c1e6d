#include "Graticule.h"

#include "pixels/PixelVectors.h"
#include "pixels/WideRows.h"
#include "tube/PhosphorChannels.h"

#include <cstring>

namespace tube
{
namespace
{
constexpr juce::uint32 grid6Colour = 0xffd8d8d8;
} // namespace

Graticule::Graticule() : image (juce::Image::ARGB, 640, 480, true, juce::SoftwareImageType()) {}

void Graticule::show (int channelToShow)
{
    if (channelToShow == channel)
        return;

    channel = channelToShow;
    image.clear (image.getBounds(), juce::Colour (channels[channel].background));

    // Only channel "6" cycles its hue, and its grid is a fixed grey.
    const auto grid = channel == 5 ? juce::Colour (grid6Colour) : phosphorColour (channel, 0.0f, 0.0);
    juce::Graphics g (image);

    g.setColour (grid.withAlpha ((juce::uint8) 0x1a));
    for (int k = 1; k <= 9; ++k)
        g.fillRect (64 * k, 0, 1, 480);
    for (int k = 1; k <= 7; ++k)
        g.fillRect (0, 60 * k, 640, 1);

    g.setColour (grid.withAlpha ((juce::uint8) 0x2e));
    g.fillRect (0, 240, 640, 1);
    g.fillRect (320, 0, 1, 480);
    for (int k = 0; k <= 50; ++k)
        g.fillRect (k * 640 / 50, 237, 1, 7);

    findMarks();
}

void Graticule::findMarks()
{
    // Most rows of the graticule are the plain background with a few line pixels across
    // them; adding the light only needs to know which.
    background = juce::Colour (channels[channel].background).getPixelARGB().getNativeARGB();
    marks.clear();
    rowMarks.clear();

    const juce::Image::BitmapData grid (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < grid.height; ++y)
    {
        const auto* row = reinterpret_cast<const juce::uint32*> (grid.getLinePointer (y));
        const auto first = (int) marks.size();
        for (int x = 0; x < grid.width; ++x)
            if (row[x] != background)
                marks.push_back ((std::int16_t) x);

        const auto count = (int) marks.size() - first;
        if (count > maxMarksInRow)
        {
            marks.resize ((size_t) first);
            rowMarks.push_back ({ first, -1 });
        }
        else
        {
            rowMarks.push_back ({ first, count });
        }
    }
}

void Graticule::addLight (const juce::Image::BitmapData& light, const juce::Image::BitmapData& out, std::array<bool, 480>& rowLit,
                          pixels::RowSplitter& rows, bool wideRows) const
{
    // Light adds onto the tinted glass, each byte saturating at 255. Both images are
    // opaque, so the alpha bytes stay 255. A row that is plain background but for a few
    // line pixels adds the background colour throughout, then those pixels again from the
    // graticule itself.
    const juce::Image::BitmapData grid (image, juce::Image::BitmapData::readOnly);

    juce::uint8 backgroundBytes[16];
    for (int i = 0; i < 16; i += 4)
        std::memcpy (backgroundBytes + i, &background, 4);

    rows.split (480, [&] (int firstRow, int endRow)
    {
        for (int y = firstRow; y < endRow; ++y)
        {
            const auto* a = grid.getLinePointer (y);
            const auto* b = light.getLinePointer (y);
            auto* o = out.getLinePointer (y);
            const auto [first, count] = rowMarks[(size_t) y];

            // The line pixels of a row that is otherwise plain background.
            const auto addMarks = [&, first = first, count = count]
            {
                for (int m = first; m < first + count; ++m)
                {
                    const auto i = 4 * marks[(size_t) m];
                    for (int c = 0; c < 4; ++c)
                        o[i + c] = (juce::uint8) std::min (255, (int) a[i + c] + (int) b[i + c]);
                }
            };

            if (wideRows)
            {
                rowLit[(size_t) y] = pixels::widerows::addLightRow (count < 0 ? a : nullptr, background, b, o);
                addMarks();
                continue;
            }

            juce::uint32 anyLight = 0;
            const auto* lightPixels = reinterpret_cast<const juce::uint32*> (b);
            for (int x = 0; x < 640; ++x)
                anyLight |= lightPixels[x];
            rowLit[(size_t) y] = (anyLight & 0x00ffffffu) != 0;

            if (count < 0)
            {
                for (int i = 0; i < 640 * 4; i += 16)
                    pixelvectors::addSaturating (a + i, b + i, o + i);
                continue;
            }

            for (int i = 0; i < 640 * 4; i += 16)
                pixelvectors::addSaturating (backgroundBytes, b + i, o + i);

            addMarks();
        }
    });
}
} // namespace tube
