// The display switch and the two levers.

#include "editor/controls/Lever.h"
#include "editor/controls/Slide3.h"

#include "PanelMouse.h"
#include "ParameterLog.h"
#include "PendingMessages.h"
#include "ProcessorFixtures.h"

#include <gtest/gtest.h>

using testing_support::Log;
using testing_support::PanelMouse;
using testing_support::ParameterLog;

namespace
{
/** The display switch at its size on the panel (72 × 70): its stops are at y = 17.4,
    34.8 and 52.2 in its own coordinates. */
class Slide3Test : public testing::Test
{
protected:
    // Bounds that the stop positions in stopY are measured against.
    Slide3Test()
    {
        slide.setBounds (0, 0, 72, 70);
    }

    float value() const { return parameter.convertFrom0to1 (parameter.getValue()); }

    static constexpr float stopY[] = { 17.4f, 34.8f, 52.2f };

    std::unique_ptr<VantorelleProcessor> processor = testing_support::makeProcessor();
    juce::RangedAudioParameter& parameter = *processor->parameters.getParameter ("display");
    controls::Slide3 slide { parameter, { "WAVE", "X-Y", "LAB" } };
    ParameterLog log { parameter };
    // Declared last because it holds a reference to slide, which has to exist first.
    PanelMouse mouse { slide };
};
} // namespace

TEST_F (Slide3Test, ClicksStepThroughThePositionsAndWrapToTheFirst)
{
    // From the default of 0, each click advances one stop and the third wraps to 0. The press is
    // at the top stop each time, which shows that a click's position does not choose the stop.
    for (const auto expected : { 1.0f, 2.0f, 0.0f })
    {
        mouse.click (40.0f, stopY[0]);
        EXPECT_EQ (value(), expected);
        EXPECT_EQ (slide.getPosition(), (int) expected);
    }
    EXPECT_EQ (log.entries, (Log { "begin", "1", "end", "begin", "2", "end", "begin", "0", "end" }));
}

TEST_F (Slide3Test, APressThatMovesThreeUnitsOrLessIsAClickWhereverItEnds)
{
    testing_support::setPlain (*processor, "display", 1.0f);
    log.clear();

    // From beside the middle stop to 3 units up, nearer the top stop: still a click.
    mouse.press (40.0f, 28.0f);
    mouse.dragTo (40.0f, 25.0f);
    mouse.release (40.0f, 25.0f);
    EXPECT_EQ (value(), 2.0f);

    // One unit further makes it a drag, which settles on the top stop and never advances.
    testing_support::setPlain (*processor, "display", 1.0f);
    log.clear();
    mouse.press (40.0f, 28.0f);
    // Four units is a drag. At y = 24 the top stop (17.4) is 6.6 away and the middle one (34.8) is
    // 10.8 away, so the drag settles on the top stop.
    mouse.dragTo (40.0f, 24.0f);
    mouse.release (40.0f, 24.0f);
    EXPECT_EQ (value(), 0.0f);
    // Only the settle is logged, in one gesture; the release adds nothing.
    EXPECT_EQ (log.entries, (Log { "begin", "0", "end" }));
}

TEST_F (Slide3Test, ADragAcrossTwoStopsIsTwoCompleteGesturesAndNothingOnRelease)
{
    mouse.press (40.0f, stopY[0]);
    mouse.dragTo (40.0f, stopY[1]);
    mouse.dragTo (40.0f, stopY[2]);
    mouse.release (40.0f, stopY[2]);

    EXPECT_EQ (value(), 2.0f);
    // Reaching each new stop opens and closes its own gesture, and the release sends nothing more.
    EXPECT_EQ (log.entries, (Log { "begin", "1", "end", "begin", "2", "end" }));
}

TEST_F (Slide3Test, ADragThatEndsWhereItStartedChangesNothing)
{
    mouse.press (40.0f, stopY[0]);
    mouse.dragTo (40.0f, stopY[0] + 5.0f); // still nearest the first stop
    mouse.release (40.0f, stopY[0]);

    // Not even begin and end: a drag that never leaves its stop opens no gesture.
    EXPECT_TRUE (log.entries.empty());
}

TEST_F (Slide3Test, DraggingPastEitherEndHoldsTheEndStop)
{
    mouse.press (40.0f, stopY[1]);
    // Far past either end, the position clamps at the bottom stop (2) or the top stop (0).
    mouse.dragTo (40.0f, 500.0f);
    EXPECT_EQ (value(), 2.0f);
    mouse.dragTo (40.0f, -500.0f);
    EXPECT_EQ (value(), 0.0f);
    mouse.release (40.0f, -500.0f);
    EXPECT_EQ (value(), 0.0f);
}

TEST_F (Slide3Test, HostChangesMoveTheThumbWithoutAGesture)
{
    testing_support::setPlain (*processor, "display", 2.0f);
    testing_support::letControlsReadTheirParameters();

    EXPECT_EQ (slide.getPosition(), 2);
    EXPECT_EQ (log.entries, (Log { "2" }));
}

TEST (Slide3, MissingNamesAreDrawnEmptyAndTheSwitchKeepsThreePositions)
{
    auto processor = testing_support::makeProcessor();
    auto& parameter = *processor->parameters.getParameter ("display");
    // One name for three positions: the missing names are drawn empty and the switch still has
    // three stops.
    controls::Slide3 slide { parameter, { "ONLY" } };
    slide.setBounds (0, 0, 72, 70);
    PanelMouse mouse { slide };

    for (int i = 0; i < 3; ++i)
        mouse.click (40.0f, 30.0f);
    EXPECT_EQ (slide.getPosition(), 0); // went through 1 and 2 and back

    const auto picture = slide.createComponentSnapshot (slide.getLocalBounds(), true, 1.0f);
    // Checks only that drawing with the missing names produces a picture.
    EXPECT_TRUE (picture.isValid());
}

namespace
{
class LeverTest : public testing::Test
{
protected:
    bool power() const { return parameter.getValue() > 0.5f; }

    std::unique_ptr<VantorelleProcessor> processor = testing_support::makeProcessor();
    juce::RangedAudioParameter& parameter = *processor->parameters.getParameter ("power");
    controls::Lever lever { parameter, "ON", "OFF", true };
    ParameterLog log { parameter };
    PanelMouse mouse { lever };
};

/** The colour at the lamp's centre (77.4, 35 on the power lever), painted on black. */
juce::Colour lampCentre (controls::Lever& lever)
{
    // The picture is the lever's size. The black fill means a lever that draws nothing over the
    // lamp spot leaves pure black there.
    juce::Image picture (juce::Image::ARGB, 86, 70, true);
    juce::Graphics g (picture);
    g.fillAll (juce::Colours::black);
    lever.paintEntireComponent (g, true);
    // Pixel (77, 35) is the one that contains the lamp's centre at 77.4, 35.
    return picture.getPixelAt (77, 35);
}
} // namespace

TEST_F (LeverTest, EveryPressFlipsTheParameterAtOnceAsACompleteGesture)
{
    lever.setBounds (0, 0, 86, 70);
    ASSERT_TRUE (power());

    // The flip happens on press, before any release.
    mouse.press (40.0f, 35.0f);
    EXPECT_FALSE (power());
    mouse.release();
    // Each press of the double-click is a full gesture of its own, so the value goes to 1 and back
    // to 0.
    mouse.doubleClick (10.0f, 5.0f); // two presses, anywhere on the lever

    EXPECT_FALSE (power());
    EXPECT_EQ (log.entries, (Log { "begin", "0", "end", "begin", "1", "end", "begin", "0", "end" }));
}

TEST_F (LeverTest, HostChangesSwapTheStateWithoutAGesture)
{
    testing_support::setPlain (*processor, "power", 0.0f);
    testing_support::letControlsReadTheirParameters();

    EXPECT_FALSE (lever.isOn());
    EXPECT_EQ (log.entries, (Log { "0" }));
}

TEST_F (LeverTest, PilotLampIsBrightWhenOnAndDarkWhenOff)
{
    lever.setBounds (0, 0, 86, 70);
    EXPECT_EQ (lampCentre (lever), juce::Colour (0xffff3a2a));

    testing_support::setPlain (*processor, "power", 0.0f);
    testing_support::letControlsReadTheirParameters();
    EXPECT_EQ (lampCentre (lever), juce::Colour (0xff3a120e));
}

TEST (Lever, WithoutALampNothingIsDrawnWhereTheLampWouldBe)
{
    auto processor = testing_support::makeProcessor();
    auto& parameter = *processor->parameters.getParameter ("hold");
    for (const auto on : { false, true })
    {
        testing_support::setPlain (*processor, "hold", on ? 1.0f : 0.0f);
        // A fresh lever is made for each state after hold has been set, so the check does not
        // depend on an existing lever catching up with a host change.
        controls::Lever lever { parameter, "ON", "OFF", false };
        lever.setBounds (0, 0, 86, 70);
        // Pure black means the lever painted nothing at that spot, whether hold is on or off.
        EXPECT_EQ (lampCentre (lever), juce::Colour (0xff000000)) << "hold " << on;
    }
}
