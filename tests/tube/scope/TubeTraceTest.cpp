#include "TubeProbe.h"
#include "tube/scope/SampleRange.h"

#include <gtest/gtest.h>

// The oscilloscope picture, read back from the phosphor image.

namespace
{
int brightness (const juce::Image& image, int x, int y)
{
    const auto c = image.getPixelAt (x, y);
    return c.getRed() + c.getGreen() + c.getBlue();
}

/** Middle of the brightest part of each column (the newest trace's core), or -1. */
std::vector<float> traceRows (const juce::Image& image, int threshold = 400)
{
    std::vector<float> rows (640, -1.0f);
    for (int x = 0; x < 640; ++x)
    {
        int first = -1, last = -1;
        for (int y = 0; y < 480; ++y)
            if (brightness (image, x, y) > threshold)
            {
                if (first < 0)
                    first = y;
                last = y;
            }
        if (first >= 0)
            rows[(size_t) x] = 0.5f * (float) (first + last);
    }
    return rows;
}

/** Total light in rows further than `margin` from the centre line. */
long lightAwayFromCentre (const juce::Image& image, int margin = 12)
{
    long sum = 0;
    for (int y = 0; y < 480; ++y)
        if (std::abs (y - 240) > margin)
            for (int x = 0; x < 640; ++x)
                sum += brightness (image, x, y);
    return sum;
}

std::vector<juce::Point<int>> litPixels (const juce::Image& image, int threshold)
{
    std::vector<juce::Point<int>> lit;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (brightness (image, x, y) > threshold)
                lit.push_back ({ x, y });
    return lit;
}
} // namespace

TEST (TubeTrace, SineStandsStillWithItsRisingCrossingATenthFromTheLeft)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        TubeFixture f (rate);
        f.sine (1000.0, 0.05f); // small enough that the crossing spans a few columns
        f.run (1.0);
        auto probe = f.probe();

        // A 1 kHz period spans 32 columns at 48 kHz, so look for the crossing near 64 only.
        const auto reference = traceRows (probe.phosphor());
        int crossing = -1;
        for (int x = 58; x <= 70 && crossing < 0; ++x)
            if (reference[(size_t) x - 1] > 240.0f && reference[(size_t) x] <= 240.0f)
                crossing = x;
        EXPECT_NEAR (crossing, 64, 2);

        for (int frame = 0; frame < 20; ++frame)
        {
            f.tick();
            const auto rows = traceRows (probe.phosphor());
            for (size_t x = 0; x < 640; ++x)
                ASSERT_NEAR (rows[x], reference[x], 1.0f) << "column " << x << ", frame " << frame;
        }
    }
}

TEST (TubeTrace, SilenceKeepsTheTriggerStateAndDrawsAFlatLine)
{
    TubeFixture f;
    f.sine (440.0);
    f.run (0.5);
    auto probe = f.probe();
    const auto triggers = probe.triggers();
    const auto shape = probe.triggerShape();
    ASSERT_TRUE (probe.triggerShapeValid());
    ASSERT_FALSE (triggers.isEmpty());

    // Make the whole searched window silent before the next frame.
    f.signal = [] (juce::int64, int) { return 0.0f; };
    f.feed (0.2);
    f.tick();

    EXPECT_EQ (probe.triggers(), triggers);
    EXPECT_EQ (probe.triggerShape(), shape);
    EXPECT_TRUE (probe.triggerShapeValid());

    // Once the sine's afterglow has faded, only the flat line is left.
    f.run (0.5);
    EXPECT_EQ (probe.triggers(), triggers);
    EXPECT_EQ (probe.triggerShape(), shape);
    const auto rows = traceRows (probe.phosphor());
    for (size_t x = 4; x < 636; ++x) // the outermost columns lack their neighbours' halo
        ASSERT_NEAR (rows[x], 240.0f, 1.0f) << x;
}

TEST (TubeTrace, WindowLengthsAtTheFastestAndSlowestSweeps)
{
    // Sweep 0 is 2 ms across: 96 samples at 48 kHz.
    {
        TubeFixture f;
        f.set ("sweep", 0.0f);
        f.sine (1000.0);
        f.tick();
        EXPECT_EQ (f.probe().triggerShapeWindow(), 96);
    }

    // Sweep 8 is one second: a click 47,999 samples old sits in column 0, one 48,000
    // samples old has left the screen.
    for (const auto& [age, visible] : { std::pair { 47999, true }, std::pair { 48000, false } })
    {
        TubeFixture f;
        f.set ("sweep", 8.0f);
        f.run (1.0); // switched on
        const auto click = f.samplesFed + 100;
        f.signal = [click] (juce::int64 n, int) { return n == click ? 1.0f : 0.0f; };
        f.feed ((double) (100 + age + 1 - 48000 / 60) / 48000.0);
        f.tick(); // feeds the last 800 samples, making the click `age` samples old

        const auto& phosphor = f.probe().phosphor();
        int lit = 0;
        for (int y = 0; y < 200; ++y)
            lit += brightness (phosphor, 0, y) > 100 ? 1 : 0;
        EXPECT_EQ (lit > 0, visible) << "age " << age;
    }
}

// A slow sweep's columns span the highest and lowest of many samples, found several at a
// time: every start and length, up to the odd samples at the end, must find what a plain
// scan finds, wherever the extremes lie.
TEST (TubeTrace, ColumnRangesMatchAPlainScan)
{
    juce::Random random (5);
    std::vector<float> left (64), right (64);
    for (int round = 0; round < 20; ++round)
    {
        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = random.nextFloat() * 2.0f - 1.0f;
            right[i] = random.nextFloat() * 2.0f - 1.0f;
        }
        left[(size_t) random.nextInt (64)] = 8.0f;   // an extreme in any lane or in the tail
        right[(size_t) random.nextInt (64)] = -8.0f;

        for (int from = 0; from < 8; ++from)
            for (int to = from + 1; to <= 64; ++to)
            {
                auto highest = left[(size_t) from] + right[(size_t) from], lowest = highest;
                for (int j = from + 1; j < to; ++j)
                {
                    highest = std::max (highest, left[(size_t) j] + right[(size_t) j]);
                    lowest = std::min (lowest, left[(size_t) j] + right[(size_t) j]);
                }
                const auto range = tube::sumRange (left.data(), right.data(), from, to);
                ASSERT_EQ (range.highest, highest) << from << " to " << to;
                ASSERT_EQ (range.lowest, lowest) << from << " to " << to;
            }
    }
}

TEST (TubeTrace, SlowSweepsRollWithoutAfterglow)
{
    TubeFixture f;
    f.set ("sweep", 6.0f); // 200 ms across: 9600 samples, 15 per column
    f.run (1.0);
    auto probe = f.probe();
    EXPECT_TRUE (probe.slowSweep());

    const auto click = f.samplesFed + 10;
    f.signal = [click] (juce::int64 n, int) { return n == click ? 1.0f : 0.0f; };

    const auto clickColumns = [&]
    {
        std::vector<int> columns;
        for (int x = 0; x < 640; ++x)
            for (int y = 0; y < 200; ++y)
                if (brightness (probe.phosphor(), x, y) > 100)
                {
                    columns.push_back (x);
                    break;
                }
        return columns;
    };

    f.tick();
    const auto first = clickColumns();
    f.tick();
    const auto second = clickColumns();

    ASSERT_FALSE (first.empty());
    ASSERT_FALSE (second.empty());
    // It moves left by 800 samples / 15 per column, and nothing is left where it was.
    EXPECT_NEAR (first.front() - second.front(), 800.0 / 15.0, 1.5);
    EXPECT_LT (second.back(), first.front());
}

TEST (TubeTrace, MonoIsAVerticalLineInXYAndADiagonalInLab)
{
    for (const float display : { 1.0f, 2.0f })
    {
        TubeFixture f;
        f.set ("display", display);
        f.sine (220.0);
        f.run (1.0);

        const auto lit = litPixels (f.probe().phosphor(), 120);
        ASSERT_GT (lit.size(), 100u);

        int spreadAlong = 0;
        for (const auto& p : lit)
        {
            if (display == 1.0f)
                ASSERT_LE (std::abs (p.x - 320), 2) << p.x << "," << p.y;
            else
                ASSERT_LE (std::abs ((p.x - 320) - (240 - p.y)), 3) << p.x << "," << p.y;
            spreadAlong = std::max (spreadAlong, std::abs (p.y - 240));
        }
        EXPECT_GT (spreadAlong, 150) << "the figure fills much of the height";
    }
}

TEST (TubeTrace, BrighterSettingsKeepMoreAfterglow)
{
    // What is left of a sine one frame after the signal stopped.
    const auto afterglow = [] (float bright)
    {
        TubeFixture f;
        f.set ("bright", bright);
        f.sine (300.0);
        f.run (1.0);
        f.signal = [] (juce::int64, int) { return 0.0f; };
        f.feed (0.2);
        f.tick();
        return lightAwayFromCentre (f.probe().phosphor());
    };

    const auto dim = afterglow (0.0f);
    const auto bright = afterglow (7.0f);
    EXPECT_GT (dim, 0);
    EXPECT_GT (bright, dim * 3 / 2);
}

// The afterglow fade writes the phosphor itself; it must match JUCE's own translucent
// black fill byte for byte.
TEST (TubeTrace, AfterglowFadeMatchesAJuceFill)
{
    TubeFixture f;
    f.set ("bright", 2.0f);
    f.run (0.2);
    auto probe = f.probe();

    juce::Random random (5);
    const juce::Image::BitmapData pixels (probe.phosphor(), juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
        {
            const auto alpha = (juce::uint8) (x % 7 == 0 ? random.nextInt (256) : 255);
            pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                                       (juce::uint8) random.nextInt (256), alpha));
        }

    auto expected = probe.phosphor().createCopy();
    {
        const auto kept = 2.0 / 7.0 * 0.55 + 0.35;
        juce::Graphics g (expected);
        g.setColour (juce::Colours::black.withAlpha ((float) (1.0 - std::pow (kept, probe.frameSeconds() * 40.0))));
        g.fillRect (expected.getBounds());
    }

    probe.fadePhosphor();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ (probe.phosphor().getPixelAt (x, y), expected.getPixelAt (x, y)) << x << "," << y;
}

// Identical frames also show that a held picture keeps no afterglow: with persistence
// the second frame would be brighter than the first.
TEST (TubeTrace, HoldFreezesThePictureWhileAudioGoesOn)
{
    TubeFixture f;
    f.set ("bright", 7.0f);
    f.sine (440.0);
    f.run (1.0);
    f.set ("hold", 1.0f);
    f.tick();
    auto probe = f.probe();
    ASSERT_TRUE (probe.held());
    const auto frozen = probe.screen().createCopy();

    f.sine (1250.0, 0.3f);
    for (int i = 0; i < 10; ++i)
    {
        f.tick();
        const juce::Image::BitmapData a (frozen, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (probe.screen(), juce::Image::BitmapData::readOnly);
        for (int y = 0; y < 480; ++y)
            ASSERT_EQ (std::memcmp (a.getLinePointer (y), b.getLinePointer (y), 640 * 4), 0) << "row " << y << ", frame " << i;
    }

    f.set ("hold", 0.0f);
    f.tick();
    EXPECT_FALSE (probe.held());
    const auto live = traceRows (probe.phosphor());
    const auto held = traceRows (frozen);
    int differing = 0;
    for (size_t x = 0; x < 640; ++x)
        differing += std::abs (live[x] - held[x]) > 3.0f ? 1 : 0;
    EXPECT_GT (differing, 100) << "the live audio shows on the very next tick";
}
