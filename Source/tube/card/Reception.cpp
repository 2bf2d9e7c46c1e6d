#include "Reception.h"

#include "TestCard.h"
#include "pixels/PhosphorFill.h"
#include "pixels/ReceptionRow.h"
#include "tube/Interference.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr juce::uint32 haze = 0xff808080;
} // namespace

double testcard::clearSpell (double t)
{
    // One spell per 9 s cycle, placed by a generator seeded from the cycle's number, so
    // the same moment of the card always has the same reception.
    const auto cycle = std::floor (t / 9.0);
    juce::Random spell ((juce::int64) cycle * 7919 + 23);
    const auto u1 = spell.nextDouble();
    const auto u2 = spell.nextDouble();

    const auto start = 9.0 * cycle + 3.5 + 3.0 * u1;
    const auto length = 1.2 + 1.2 * u2;
    const auto c = t - start;
    if (c > 0.0 && c < length)
        return std::min (std::min (c, length - c) / 0.35, 1.0);
    return 0.0;
}

namespace tube
{
float Reception::disturbanceAt (const FrameContext& frame, double cardTime)
{
    // The first second on "U" is always disturbed.
    const auto factor = cardTime < 1.0 ? 1.0 : 1.0 - testcard::clearSpell (cardTime);
    const auto u3 = frame.random.nextDouble(); // drawn on every frame, clear or not
    return (float) juce::jlimit (0.0, 1.0, (0.62 + 0.18 * u3) * factor);
}

void Reception::spoil (const FrameContext& frame, double cardTime)
{
    const auto disturbance = disturbanceAt (frame, cardTime);
    if (disturbance < 0.02f)
        return;

    const auto t = (float) cardTime;

    {
        // A row at a time, in place: the row wobbles sideways (every twelfth row draws a
        // new jitter, and a slow sine bends the rows), its unwobbled self comes back as a
        // ghost, and the haze is laid over it.
        const juce::Image::BitmapData picture (frame.screen, juce::Image::BitmapData::readWrite);
        const auto hazeColour = juce::Colour (haze).withAlpha (disturbance * 0.1f).getPixelARGB();
        const auto ghostAlpha = (juce::uint32) (disturbance * 0.32f * 256.0f);
        jassert (picture.width == pixels::pictureWidth);

        // The jitters first, in row order, so the rows can then be done in any order.
        std::array<int, (pixels::pictureHeight + 11) / 12> jitters;
        for (auto& jitter : jitters)
            jitter = (int) ((2.0f * frame.random.nextFloat() - 1.0f) * 4.0f * disturbance);

        frame.rows.split (picture.height, [&] (int firstRow, int endRow)
        {
            pixels::PaddedRow unwobbled;
            for (int y = firstRow; y < endRow; ++y)
            {
                const auto shift = (int) (std::sin (0.045f * (float) y + 9.0f * t) * 5.0f * disturbance) + jitters[(size_t) (y / 12)];
                auto* row = reinterpret_cast<juce::uint32*> (picture.getLinePointer (y));
                std::copy (row, row + pixels::pictureWidth, unwobbled.row());
                pixels::receiveRow (unwobbled.row(), row, juce::jlimit (-pixels::maxShift, pixels::maxShift, shift), ghostAlpha, hazeColour);
            }
        });

        // The hum bar drifts down at 40 pixels a second and comes round every 14 s.
        const auto position = std::fmod (40.0f * t, 560.0f) - 80.0f;
        pixels::fillRect (picture, { 0.0f, position + 15.0f, 640.0f, 50.0f }, juce::Colours::black.withAlpha (disturbance * 0.18f).getPixelARGB());
    }
    frame.snow.fall (frame, disturbance * 0.28f + 0.1f);

    // Now and then the picture jumps down by up to 288 lines and rolls back in 0.4 s.
    if (disturbance > 0.5f && rollTime <= 0.0 && frame.random.nextFloat() < 0.008f)
        rollTime = 0.4;

    if (rollTime > 0.0)
    {
        rollTime -= frame.seconds;
        rollPicture (frame, (int) (std::max (rollTime, 0.0) / 0.4 * 480.0 * 0.6), 14, true);
    }
}
} // namespace tube
