// Channel "U": the static test card and its grain, the timing of its live parts, the
// oscilloscope on the robot's chest and the weak reception.

#include "PictureImages.h"
#include "ReferencePictures.h"
#include "TubeProbe.h"
#include "tube/card/TestCard.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** A tube on channel "U" from the start. */
TubeFixture cardFixture (std::function<void (VantorelleProcessor&)> more = {})
{
    // The setup runs while the fixture is built, so the tube starts already on channel 6 rather
    // than reaching it through a timed channel change; any extra setup in `more` runs after it and
    // can override the channel.
    return TubeFixture (48000.0, [more] (VantorelleProcessor& p)
    {
        testing_support::setPlain (p, "channel", 6.0f);
        if (more)
            more (p);
    });
}

// juce::Image shares its pixels between plain copies, so a "before" snapshot needs this deep copy;
// without it, later drawing would change the snapshot as well and every comparison would pass.
juce::Image copyOf (const juce::Image& image) { return image.createCopy(); }

/** The colour of a card pixel after the disc's tint, before its grain (−20 … 20). */
juce::Colour tinted (juce::Colour c)
{
    // The grey uses weights 0.3, 0.59 and 0.11, and tone moves each channel a quarter of the way
    // towards it. Pure red (255, 0, 0) gives a grey of 76.5 and tones of 210.375, 19.125 and
    // 19.125, which become (202, 32, 24).
    const auto gray = 0.59f * (float) c.getGreen() + 0.3f * (float) c.getRed() + 0.11f * (float) c.getBlue();
    const auto tone = [gray] (float v) { return v + 0.25f * (gray - v); };
    // The casts truncate. The largest results, 22 + 0.86 · 255 ≈ 241 and below, stay inside a
    // byte.
    return juce::Colour::fromRGB ((juce::uint8) (22.0f + 0.86f * tone (c.getRed())),
                                  (juce::uint8) (16.0f + 0.84f * tone (c.getGreen())),
                                  (juce::uint8) (10.0f + 0.78f * tone (c.getBlue())));
}
} // namespace

// The static card ------------------------------------------------------------------------

TEST (TestCard, EveryBuildGivesTheSameCardAndGrain)
{
    // Two tubes build their cards on their own, so matching card and grain show the build depends
    // on nothing that differs between fixtures.
    auto first = cardFixture();
    auto second = cardFixture();
    first.probe().buildCardCache();
    second.probe().buildCardCache();

    EXPECT_TRUE (pictures::equal (first.probe().cardCache(), second.probe().cardCache()));
    EXPECT_EQ (first.probe().grain(), second.probe().grain());

    // Building again replaces the card with the same one.
    const auto before = copyOf (first.probe().cardCache());
    // The rebuild is compared against the deep copy taken before it, so a rebuild that drew
    // differently would be caught.
    first.probe().buildCardCache();
    EXPECT_TRUE (pictures::equal (before, first.probe().cardCache()));
}

TEST (TestCard, GrainFollowsTheCardsOwnDrawsFromTheSameGenerator)
{
    auto fixture = cardFixture();
    fixture.probe().buildCardCache();
    const auto& grain = fixture.probe().grain();

    // The size and the first sixteen values pin the exact sequence of draws. A minimum of −20 and
    // a maximum of 20 show the grain reaches both ends of its range.
    ASSERT_EQ (grain.size(), 307200u);
    // Only the card's exact sequence of draws leads to these values.
    const std::vector<int> firstSixteen { 10, -5, -13, 11, -3, -10, 17, -12, 14, -20, -4, -2, 20, 0, -2, 0 };
    EXPECT_EQ (std::vector<int> (grain.begin(), grain.begin() + 16), firstSixteen);
    EXPECT_EQ (*std::min_element (grain.begin(), grain.end()), -20);
    EXPECT_EQ (*std::max_element (grain.begin(), grain.end()), 20);
}

TEST (TestCard, HasItsFieldGridBarsAndGreyScaleWhereTheyBelong)
{
    auto fixture = cardFixture();
    fixture.probe().buildCardCache();
    const auto& card = fixture.probe().cardCache();

    // Each case names one pixel whose colour is fixed by the card's layout. The descriptions say
    // which element should own that pixel, including where one element covers another.
    struct Case { int x, y; juce::uint32 argb; const char* what; };
    const Case cases[] = {
        { 5, 5, 0xff7d7f80, "field" },
        { 20, 5, 0xffe9e9e9, "first vertical grid bar" },
        { 5, 22, 0xffe9e9e9, "first horizontal grid bar" },
        { 114, 26, 0xff7d7f80, "colour bar band outside the disc" },
        { 320, 40, 0xffff00ff, "magenta bar" },
        { 340, 420, 0xff999999, "fourth grey step" },
        { 59, 20, 0xff111111, "maker's mark box over a vertical grid bar" },
        { 45, 22, 0xff111111, "maker's mark box over a horizontal grid bar" },
        { 29, 100, 0xffffffff, "widest grating, first bar" },
        { 35, 100, 0xff111111, "widest grating, second bar" },
        { 611, 340, 0xff111111, "finest grating on the right, last bar" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (card.getPixelAt (c.x, c.y).getARGB(), c.argb) << c.what << " at " << c.x << ", " << c.y;
}

TEST (TestCard, MatchesItsReferencePicture)
{
    auto fixture = cardFixture();
    fixture.probe().buildCardCache();
    reference_pictures::expectMatchesReference (fixture.probe().cardCache(), juce::File (TUBE_REFERENCES_DIR),
                                                juce::File (TUBE_PICTURES_OUT), "test-card");
}

// Timing of the live parts ------------------------------------------------------------

TEST (TestCardTiming, FourthCrossShowsForTwoThirdsOfASecondAtATime)
{
    // Here the cross is hidden at 0, 0.5 and 1.4 s and shown at 0.7, 1.3 and 2.1 s.
    const std::pair<float, bool> cases[] = { { 0.0f, false }, { 0.5f, false }, { 0.7f, true }, { 1.3f, true }, { 1.4f, false }, { 2.1f, true } };
    for (const auto& [t, shown] : cases)
        EXPECT_EQ (testcard::fourthCrossShown (t), shown) << "t = " << t;
}

TEST (TestCardTiming, CaptionsChangeEveryThreeAndAHalfSecondsInTableOrder)
{
    // Four captions of 3.5 s each make a 14 s round. At 17.6 s the time is 3.6 s into the second
    // round, which gives index 1.
    const std::pair<float, int> cases[] = { { 0.0f, 0 }, { 3.4f, 0 }, { 3.5f, 1 }, { 6.9f, 1 }, { 7.0f, 2 },
                                            { 10.5f, 3 }, { 13.9f, 3 }, { 14.0f, 0 }, { 17.6f, 1 } };
    for (const auto& [t, index] : cases)
        EXPECT_EQ (testcard::captionIndex (t), index) << "t = " << t;
}

TEST (TestCardTiming, RobotBlinksBobsAndRaisesItsHandWithTheCross)
{
    struct Case { float t; int bob; bool lampOn, eyesOpen, handRaised; };
    const Case cases[] = {
        { 0.0f, 0, false, false, false },   // a blink at the start of every 3.7 s
        { 0.2f, 1, false, true, false },
        { 0.7f, 2, true, true, true },      // lamp on in the second half of each second
        { 1.6f, 0, true, true, false },
        { 2.4f, -2, false, true, true },
        { 3.75f, 2, true, false, true },    // 3.75 − 3.7 is within the 0.12 s blink
        { 3.85f, 2, true, true, true },
    };

    for (const auto& c : cases)
    {
        const auto pose = testcard::robotPoseAt (c.t);
        EXPECT_EQ (pose.bob, c.bob) << "t = " << c.t;
        EXPECT_EQ (pose.lampOn, c.lampOn) << "t = " << c.t;
        EXPECT_EQ (pose.eyesOpen, c.eyesOpen) << "t = " << c.t;
        // The hand has only two positions, raised or lowered, so comparing points checks the
        // raised flag exactly.
        EXPECT_EQ (pose.hand, c.handRaised ? juce::Point<float> (258.0f, 228.0f) : juce::Point<float> (254.0f, 236.0f)) << "t = " << c.t;
    }
}

TEST (TestCardPicture, CaptionIsCentredAndTheDiscTinted)
{
    auto fixture = cardFixture();
    auto probe = fixture.probe();
    // 8.0 / 3.5 ≈ 2.29, so the caption in use has index 2.
    probe.setCardTime (8.0); // the third caption, 27 characters
    probe.drawCardPicture();
    const auto& screen = probe.screen();

    // The drawn text should start exactly where captionX places it.
    ASSERT_EQ (testcard::captionX (testcard::captions[2]), 159.0f);
    // The starting values stay unchanged if no bright pixel is found, and then both later checks
    // fail.
    int leftmost = 640, rightmost = -1;
    for (int y = 445; y < 475; ++y)
        for (int x = 60; x < 580; ++x)
            if (screen.getPixelAt (x, y).getBrightness() > 0.5f)
            {
                leftmost = std::min (leftmost, x);
                rightmost = std::max (rightmost, x);
            }
    EXPECT_EQ (leftmost, 159);
    // The expected right edge is 159 + 12 · 27 − 3 = 480. This assumes 12 pixels per character
    // cell, with the last 3 columns of the final cell left unlit.
    EXPECT_EQ (rightmost, 159 + 12 * 27 - 3);

    // Inside the disc (between bars and grey scale) the colours are toned and grained;
    // outside it, and in the bars, they are the card's own.
    const auto& card = probe.cardCache();
    for (const auto& [x, y] : { std::pair { 120, 200 }, { 480, 300 }, { 320, 380 } })
    {
        const auto expected = tinted (card.getPixelAt (x, y));
        const auto actual = screen.getPixelAt (x, y);
        // A tolerance of 21 covers grain of up to ±20 plus the truncation in tinted.
        EXPECT_NEAR (actual.getRed(), expected.getRed(), 21) << x << ", " << y;
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 21) << x << ", " << y;
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 21) << x << ", " << y;
    }
    // These points lie outside the disc or in the bars, where the card's pixels must pass through
    // unchanged.
    for (const auto& [x, y] : { std::pair { 5, 200 }, { 110, 232 }, { 320, 40 }, { 340, 420 } })
        EXPECT_EQ (screen.getPixelAt (x, y), card.getPixelAt (x, y)) << x << ", " << y;

    // The chest's screen, drawn live on every frame, is toned once like the rest: over a
    // block the grain averages out, and untoned or twice-toned colours are some 20 away.
    const auto expected = tinted (juce::Colour (0xff050806));
    // Each sum adds one hundredth of each pixel in a 10 × 10 block, so it ends as the block's
    // mean, where the grain largely cancels.
    float red = 0.0f, green = 0.0f, blue = 0.0f;
    for (int y = 262; y < 272; ++y)
        for (int x = 168; x < 178; ++x)
        {
            red += screen.getPixelAt (x, y).getRed() / 100.0f;
            green += screen.getPixelAt (x, y).getGreen() / 100.0f;
            blue += screen.getPixelAt (x, y).getBlue() / 100.0f;
        }
    EXPECT_NEAR (red, expected.getRed(), 4.0f);
    EXPECT_NEAR (green, expected.getGreen(), 4.0f);
    EXPECT_NEAR (blue, expected.getBlue(), 4.0f);
}

TEST (TestCardPicture, AChangeOfPoseRedrawsAllThatThePoseTouches)
{
    // Through eight seconds of poses (every bob, lamp, blink and raised hand), the card
    // that was redrawn only where a pose can reach equals one posed afresh on the whole.
    auto walked = cardFixture();
    auto fresh = cardFixture();
    // The walker redraws its posed card only where poses reach. The reference forgets its pose
    // before every change, so it is redrawn whole.
    auto walker = walked.probe();
    auto reference = fresh.probe();
    walker.buildCardCache();
    reference.buildCardCache();

    int changes = 0;
    auto last = testcard::robotPoseAt (0.0f);
    walker.poseCard (last);
    // The test steps through 480 frames at 60 per second. Only frames whose pose differs from the
    // last are drawn and compared.
    for (int frame = 1; frame < 8 * 60; ++frame)
    {
        const auto pose = testcard::robotPoseAt ((float) frame / 60.0f);
        if (pose == last)
            continue;
        last = pose;
        ++changes;

        walker.poseCard (pose);
        // Without this call, the reference would take the same partial path as the walker, and the
        // comparison would prove nothing.
        reference.forgetCardPose();
        reference.poseCard (pose);
        ASSERT_TRUE (pictures::equal (walker.posedCard(), reference.posedCard())) << "at frame " << frame;
    }
    // More than 30 changes show the walk really passed through many transitions of bob, lamp,
    // blink and hand.
    EXPECT_GT (changes, 30);
}

// The chest oscilloscope ------------------------------------------------------------------

TEST (ChestScope, SilenceDrawsAFlatLineInEveryMode)
{
    // Display modes 0, 1 and 2 are each tested on a fresh tube. Silence must give a line of zero
    // height on y = 249, the chest screen's centre line.
    for (const float display : { 0.0f, 1.0f, 2.0f })
    {
        auto fixture = cardFixture ([display] (VantorelleProcessor& p) { testing_support::setPlain (p, "display", display); });
        fixture.run (0.5);
        const auto bounds = fixture.probe().chestScopePath().getBounds();
        EXPECT_EQ (bounds.getY(), 249.0f) << "display " << display;
        EXPECT_EQ (bounds.getHeight(), 0.0f) << "display " << display;
    }
}

TEST (ChestScope, WaveStartsAtARisingZeroCrossing)
{
    auto fixture = cardFixture();
    fixture.sine (440.0);
    fixture.run (0.5);

    const auto path = fixture.probe().chestScopePath();
    juce::Path::Iterator points (path);
    ASSERT_TRUE (points.next());
    const auto x0 = points.x1, y0 = points.y1;
    ASSERT_TRUE (points.next());
    // The trace begins at the screen's left edge, x = 202, and must end at its right edge, 238.
    EXPECT_EQ (x0, 202.0f);
    EXPECT_NEAR (y0, 249.0f, 0.7f);  // the first sample at or just past the crossing
    EXPECT_LT (points.y1, y0 - 2.0f); // and then rising (up the screen)
    EXPECT_NEAR (path.getBounds().getRight(), 238.0f, 0.01f);
}

TEST (ChestScope, LabDrawsTheChannelsAgainstEachOther)
{
    auto fixture = cardFixture ([] (VantorelleProcessor& p) { testing_support::setPlain (p, "display", 2.0f); });
    // The channels use different frequencies, 1000 and 1500 Hz at amplitude 0.5. Their plot
    // against each other therefore fills a box instead of collapsing to a diagonal line.
    fixture.signal = [] (juce::int64 n, int ch)
    {
        const auto hz = ch == 0 ? 1000.0 : 1500.0;
        return 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) n / 48000.0);
    };
    fixture.run (0.5);

    // Normalised to the level: both channels reach ±0.85 · 13 around the screen's centre.
    const auto bounds = fixture.probe().chestScopePath().getBounds();
    // Normalising by level means both spans reach 2 · 0.85 · 13 ≈ 22.1 pixels, whatever the input
    // amplitude.
    EXPECT_NEAR (bounds.getWidth(), 2.0f * 0.85f * 13.0f, 1.0f);
    EXPECT_NEAR (bounds.getHeight(), 2.0f * 0.85f * 13.0f, 1.0f);
    EXPECT_NEAR (bounds.getCentreX(), 220.0f, 0.5f);
    EXPECT_NEAR (bounds.getCentreY(), 249.0f, 0.5f);
}

TEST (ChestScope, KeepsShowingTheLiveAudioWhileTheOscilloscopeIsHeld)
{
    auto fixture = cardFixture();
    fixture.run (0.5);
    fixture.set ("hold", 1.0f);
    fixture.run (0.2);
    // The envelope is taken in silence after hold is on. A later rise shows the chest's level
    // still follows live input while the main oscilloscope is held.
    const auto silentLevel = fixture.probe().cardEnvelope();

    fixture.sine (440.0);
    fixture.run (0.2);
    EXPECT_GT (fixture.probe().chestScopePath().getBounds().getHeight(), 10.0f);
    EXPECT_GT (fixture.probe().cardEnvelope(), silentLevel);
}

// Reception -----------------------------------------------------------------------------

TEST (Reception, ClearSpellsComeOnceInEveryNineSeconds)
{
    // The test covers forty 9-second cycles, sampled every 5 ms. Each cycle must contain a spell
    // that starts 3.5 to about 6.5 s in, lasts between about 1.2 and 2.4 s, and peaks at exactly
    // 1.
    for (int cycle = 0; cycle < 40; ++cycle)
    {
        double first = -1.0, last = -1.0, highest = 0.0;
        for (double t = 9.0 * cycle; t < 9.0 * (cycle + 1); t += 0.005)
            if (const auto env = testcard::clearSpell (t); env > 0.0)
            {
                // Only the first positive sample sets first; every later one moves last forward.
                first = first < 0.0 ? t : first;
                last = t;
                highest = std::max (highest, env);
            }

        ASSERT_GE (first, 0.0) << "no clear spell in cycle " << cycle;
        EXPECT_GE (first, 9.0 * cycle + 3.5) << cycle;
        EXPECT_LE (first, 9.0 * cycle + 6.51) << cycle;
        EXPECT_GE (last - first, 1.19) << cycle;
        EXPECT_LE (last - first, 2.4) << cycle;
        EXPECT_EQ (highest, 1.0) << cycle;
    }
}

TEST (Reception, FirstSecondOnTheCardIsAlwaysDisturbed)
{
    auto fixture = cardFixture();
    auto probe = fixture.probe();
    // A fixed seed makes the random disturbance the same on every run.
    probe.seedRandom (11);

    for (double t = 0.0; t < 1.0; t += 0.05)
    {
        probe.setCardTime (t);
        // paintRows puts a known pattern on the screen, so any change made by drawReception shows
        // up in the comparison.
        pictures::paintRows (probe.screen());
        const auto before = copyOf (probe.screen());
        probe.drawReception();
        EXPECT_FALSE (pictures::equal (before, probe.screen())) << "t = " << t;
        EXPECT_GE (probe.receptionStrength(), 0.62f) << "t = " << t;
    }
}

TEST (Reception, ClearSpellLeavesThePictureAlone)
{
    auto fixture = cardFixture();
    auto probe = fixture.probe();

    double clearMoment = -1.0;
    // The search runs through the second 9-second cycle and stops at the first moment of full
    // clarity.
    for (double t = 9.0; t < 18.0 && clearMoment < 0.0; t += 0.01)
        if (testcard::clearSpell (t) == 1.0)
            clearMoment = t;
    ASSERT_GT (clearMoment, 0.0);

    probe.setCardTime (clearMoment);
    probe.setRollTime (0.0);
    for (int frame = 0; frame < 30; ++frame)
    {
        pictures::paintRows (probe.screen());
        const auto before = copyOf (probe.screen());
        probe.drawReception();
        ASSERT_TRUE (pictures::equal (before, probe.screen())) << "frame " << frame;
    }
    // A roll time still at zero shows that no roll started during the clear spell.
    EXPECT_EQ (probe.rollTime(), 0.0);
}

// The channel -----------------------------------------------------------------------------

TEST (TestCardChannel, ShowsTheCardAndRestartsItsTimelineOnEveryEntry)
{
    auto fixture = cardFixture();
    auto probe = fixture.probe();
    probe.seedRandom (5);
    fixture.run (3.0);
    EXPECT_NEAR (probe.cardTime(), 3.0, 0.05);

    // The magenta bar is still magenta through the reception and the dimming, wherever a
    // roll has carried it: nothing else on the card is red and blue over green.
    int magenta = 0;
    // The count uses a margin of 40 over green, so it passes only pixels that are clearly magenta,
    // even after grain, tinting and dimming.
    for (int y = 0; y < probe.screen().getHeight(); ++y)
        for (int x = 0; x < probe.screen().getWidth(); ++x)
            if (const auto c = probe.screen().getPixelAt (x, y); c.getRed() > c.getGreen() + 40 && c.getBlue() > c.getGreen() + 40)
                ++magenta;
    EXPECT_GT (magenta, 1000);

    // A juce::Image copy shares the same pixel data, and == compares that shared data. So the
    // final check shows the card was not rebuilt.
    const auto card = probe.cardCache();
    // Channel 0 leaves the card, and one second is long enough for the change to finish.
    fixture.set ("channel", 0.0f);
    fixture.run (1.0);
    EXPECT_FALSE (probe.onCard());

    fixture.set ("channel", 6.0f);
    fixture.run (0.5);
    EXPECT_TRUE (probe.onCard());
    // If the timeline simply continued on re-entry, card time would be past 4 s. A value under 0.5
    // after half a second shows it restarted from zero.
    EXPECT_LT (probe.cardTime(), 0.5);
    EXPECT_TRUE (probe.cardCache() == card) << "the card is built once per tube";
}
