/*
 * Checks the tube's picture effects by painting test images into the probe's screen, calling one
 * effect at a time and reading the pixels back with the pictures helpers. Each test starts from a
 * fixture that has already run for one second, so the tube is on and settled. Effects change the
 * screen in place, so tests repaint it with paintRows or blackScreen before each call. Random
 * effects are seeded first so that two runs can be compared pixel for pixel.
 */
#include "PictureImages.h"
#include "TubeProbe.h"

#include <gtest/gtest.h>

// Snow, rolling, the channel-change effects and the lettering on the screen.

namespace
{
struct TubeEffects : testing::Test
{
    TubeFixture f;
    // Members are initialised in declaration order, so the probe must stay declared after f, which
    // it is taken from.
    TubeProbe probe = f.probe();

    TubeEffects()
    {
        f.run (1.0); // switched on and settled
    }

    // Returns a reference, so assigning to it, as the snow test does, replaces the probe's screen
    // image itself.
    juce::Image& screen() { return probe.screen(); }

    void blackScreen() { screen().clear (screen().getBounds(), juce::Colours::black); }
};
} // namespace

TEST_F (TubeEffects, SnowAmountBlendsBetweenPictureAndGreyBlocks)
{
    pictures::paintRows (screen());
    const auto picture = screen().createCopy();

    probe.drawSnow (0.0f);
    EXPECT_TRUE (pictures::equal (screen(), picture)) << "amount 0 leaves the picture";

    // The same seed comes before both full-strength draws, so the clamped run below must reproduce
    // exactly these blocks.
    probe.seedRandom (42);
    probe.drawSnow (1.0f);
    const auto full = screen().createCopy();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
        {
            const auto c = full.getPixelAt (x, y);
            ASSERT_TRUE (c.getRed() == c.getGreen() && c.getGreen() == c.getBlue()) << "grey at " << x << "," << y;
            // x / 4 * 4 rounds down to the block's corner: pixel (6, 9) must match (4, 8).
            ASSERT_EQ (c, full.getPixelAt (x / 4 * 4, y / 4 * 4)) << "one grey per 4 x 4 block";
        }

    // Starts the clamped run from the same picture that the amount-1 run started from.
    screen() = picture.createCopy();
    probe.seedRandom (42);
    probe.drawSnow (7.5f);
    EXPECT_TRUE (pictures::equal (screen(), full)) << "amounts above 1 act as 1";
}

TEST_F (TubeEffects, RollMovesRowsDownWithWrapAndABlankingBar)
{
    struct Case { int offset, bar; };
    for (const auto c : { Case { 0, 12 }, Case { 100, 12 }, Case { 479, 16 } })
    {
        pictures::paintRows (screen());
        const auto picture = screen().createCopy();
        probe.rollPicture (c.offset, c.bar, false);

        for (int y = 0; y < 480; ++y)
        {
            // The bar is the bar rows that end just before offset + 2: offset 100 with bar 12
            // blanks rows 90 to 101, and offset 0 blanks only rows 0 and 1.
            const bool inBar = y >= c.offset + 2 - c.bar && y < c.offset + 2;
            // Row y shows picture row (y − offset) mod 480, so offset 100 puts picture row 430 at
            // row 50. Adding 480 keeps the remainder from going negative.
            const int from = (y - c.offset + 480) % 480;
            if (inBar)
                ASSERT_TRUE (pictures::rowIsBlack (screen(), y)) << "offset " << c.offset << ", row " << y;
            else
                ASSERT_TRUE (pictures::rowEquals (screen(), y, picture, from)) << "offset " << c.offset << ", row " << y;
        }
    }
}

TEST_F (TubeEffects, OnlyALongChangeRollsAfterTheTearing)
{
    for (const bool isLong : { false, true })
    {
        probe.setLongSwitch (isLong);
        pictures::paintRows (screen());
        const auto picture = screen().createCopy();

        probe.applyChannelChangeEffects (0.7);
        // At 0.7, only a long change alters the picture.
        EXPECT_EQ (! pictures::equal (screen(), picture), isLong) << (isLong ? "long" : "short");

        // At its end the roll has come full circle.
        pictures::paintRows (screen());
        // The repaint undoes any roll left by the 0.7 call, so this checks that 0.95 on its own
        // leaves the picture unchanged.
        probe.applyChannelChangeEffects (0.95);
        EXPECT_TRUE (pictures::equal (screen(), picture));
    }
}

TEST_F (TubeEffects, TearingShiftsBandsAndSettles)
{
    pictures::paintRows (screen());
    const auto picture = screen().createCopy();
    probe.applyChannelChangeEffects (0.35); // torn hard

    int rowsMoved = 0;
    for (int y = 0; y < 480; ++y)
        rowsMoved += pictures::rowEquals (screen(), y, picture, y) ? 0 : 1;
    // More than 200 of the 480 rows no longer match their own row of the picture.
    EXPECT_GT (rowsMoved, 200);
}

TEST_F (TubeEffects, BannerNamesTheChannel)
{
    for (int index = 0; index < 6; ++index)
    {
        probe.setChannel (index, false);
        EXPECT_EQ (probe.bannerText(), "CH " + juce::String (index + 1));
    }
    // The second argument gives "CH U" whatever the index is.
    probe.setChannel (2, true);
    EXPECT_EQ (probe.bannerText(), "CH U");
}

TEST_F (TubeEffects, BannerSitsTopRightWithItsRightEdgeAt612)
{
    probe.setChannel (3, false);
    probe.setBannerSeconds (1.0);
    probe.setReadout ({}, 0.0);
    blackScreen();
    probe.drawOverlays();

    // "CH 4" at 3.6 per dot: 23 dots wide, ending at 612, 26 to 51.2 high, plus its outline.
    const juce::Rectangle<int> banner (612 - 83 - 2, 24, 83 + 4, 30);
    EXPECT_GT (pictures::light (screen(), banner), 10000);
    // With an empty readout and no hold, every lit pixel on the screen must fall inside the
    // banner.
    EXPECT_EQ (pictures::light (screen(), screen().getBounds()), pictures::light (screen(), banner));
    EXPECT_EQ (pictures::light (screen(), { 614, 0, 26, 480 }), 0);
}

TEST_F (TubeEffects, NoLetteringWhileSwitchingOff)
{
    probe.setBannerSeconds (2.0);
    probe.setHeld (true);
    probe.setClock (10.2); // the hold marker's visible part of the second
    probe.setReadout ("SIZE 2.0X", 1.5);

    blackScreen();
    // Direction −1 is switching off; even with the banner, readout and hold marker all due,
    // nothing may be lettered.
    probe.setPower (-1, 0.8f);
    probe.drawOverlays();
    EXPECT_EQ (pictures::light (screen(), screen().getBounds()), 0);

    probe.setPower (0, 1.0f);
    probe.drawOverlays();
    EXPECT_GT (pictures::light (screen(), { 0, 0, 640, 60 }), 0) << "banner";
    EXPECT_GT (pictures::light (screen(), { 0, 430, 320, 30 }), 0) << "readout";
    EXPECT_GT (pictures::light (screen(), { 320, 430, 320, 30 }), 0) << "hold marker";
}

TEST_F (TubeEffects, HoldMarkerBlinksOncePerSecond)
{
    probe.setBannerSeconds (0.0);
    probe.setHeld (true);
    const juce::Rectangle<int> marker (500, 430, 140, 30);

    // The marker shows in the first part of each second, still at .69 and gone by .75.
    for (const auto& [seconds, visible] : { std::pair { 5.1, true }, std::pair { 5.69, true }, std::pair { 5.75, false }, std::pair { 5.99, false } })
    {
        blackScreen();
        probe.setClock (seconds);
        probe.drawOverlays();
        EXPECT_EQ (pictures::light (screen(), marker) > 0, visible) << seconds;
    }
}

TEST_F (TubeEffects, ReadoutFadesOverItsLastThirdOfASecond)
{
    probe.setBannerSeconds (0.0);
    const auto readoutLight = [&] (double seconds)
    {
        blackScreen();
        probe.setReadout ("SWEEP 2 MS/DIV", seconds);
        probe.drawOverlays();
        return (double) pictures::light (screen(), { 0, 430, 400, 30 });
    };

    // Full strength until a third of a second is left, then dimmer and dimmer (the soft
    // outline makes the light not quite proportional to the text's alpha).
    const auto full = readoutLight (1.8);
    EXPECT_GT (full, 0.0);
    // 0.34 s left is still more than a third of a second, so the light matches the 1.8 s reading.
    EXPECT_EQ (readoutLight (0.34), full);
    EXPECT_LT (readoutLight (0.3), full);
    // Fading linearly over the last third, 0.2 s left gives 0.2 / 0.333 = 0.6 of full, and 0.1 s
    // gives 0.3.
    EXPECT_NEAR (readoutLight (0.2) / full, 0.6, 0.15);
    EXPECT_NEAR (readoutLight (0.1) / full, 0.3, 0.15);
    EXPECT_LT (readoutLight (0.1), readoutLight (0.2));
}

TEST_F (TubeEffects, SwitchingOnOpensFromALineAndSwitchingOffEndsInADot)
{
    const auto litRows = [&]
    {
        int rows = 0;
        for (int y = 0; y < 480; ++y)
            rows += pictures::rowIsBlack (screen(), y) ? 0 : 1;
        return rows;
    };
    const auto litColumns = [&]
    {
        int columns = 0;
        for (int x = 0; x < 640; ++x)
            columns += pictures::light (screen(), { x, 0, 1, 480 }) > 0 ? 1 : 0;
        return columns;
    };

    struct Case { int direction; float level; int minRows, maxRows, minColumns, maxColumns; };
    // Each case gives a direction and level and bounds for lit rows and columns: switching on at
    // 0.05 is a line across nearly every column but at most 16 rows high, and switching off ends
    // in at most 30 lit columns.
    const Case cases[] = {
        { +1, 0.05f, 1, 16, 600, 640 },   // a bright line across
        { +1, 0.25f, 200, 300, 600, 640 }, // opening
        { -1, 0.8f, 200, 300, 600, 640 },  // collapsing
        { -1, 0.3f, 1, 16, 20, 120 },      // a shrinking line
        { -1, 0.05f, 1, 16, 1, 30 },       // a fading dot
    };

    for (const auto& c : cases)
    {
        // Sets the power parameter to agree with the direction forced on the probe.
        f.set ("power", c.direction > 0 ? 1.0f : 0.0f);
        probe.setPower (c.direction, c.level);
        // Ticking at the unchanged nowMs draws one frame without moving the animation, so the
        // forced level is what gets drawn.
        f.tube->tickAt (f.nowMs); // no time passes: just this frame
        // The frame itself is on the glass; the animation's picture is in `screen`.
        const int rows = litRows(), columns = litColumns();
        EXPECT_GE (rows, c.minRows) << c.direction << " at " << c.level;
        EXPECT_LE (rows, c.maxRows) << c.direction << " at " << c.level;
        EXPECT_GE (columns, c.minColumns) << c.direction << " at " << c.level;
        EXPECT_LE (columns, c.maxColumns) << c.direction << " at " << c.level;
    }
}
