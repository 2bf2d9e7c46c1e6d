/*
 * Tests the channel dial against the "channel" parameter, whose plain values 0 to 5 are channels 1
 * to 6 and 6 is U. U sits at dial position 0, and channels 1 to 6 at positions 1 to 6. Each test
 * drives the dial with PanelMouse and then checks the plain value and ParameterLog's entries. In
 * those entries every user turn is its own "begin", value, "end" gesture, while a host change
 * appears as a bare value.
 */
#include "editor/controls/ChannelDial.h"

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
// The plain value of the U setting, one past channel 6's value of 5.
constexpr float channelU = 6.0f;

class ChannelDialTest : public testing::Test
{
protected:
    // At 65 by 65 the dial's centre, where the tests click, is about (32, 32).
    ChannelDialTest() { dial.setBounds (0, 0, 65, 65); }

    float value() const { return parameter.convertFrom0to1 (parameter.getValue()); }

    // Clearing the log after setting the value leaves only the entries caused by the test's own
    // mouse moves.
    void select (float channelIndex) { testing_support::setPlain (*processor, "channel", channelIndex); log.clear(); }

    // Declared first because members initialise in declaration order: parameter, dial, log and
    // mouse each depend on the member above them.
    std::unique_ptr<VantorelleProcessor> processor = testing_support::makeProcessor();
    juce::RangedAudioParameter& parameter = *processor->parameters.getParameter ("channel");
    controls::ChannelDial dial { parameter };
    ParameterLog log { parameter };
    PanelMouse mouse { dial };
};
} // namespace

TEST_F (ChannelDialTest, AClickTurnsOneDetentClockwiseAndWrapsFromSixToUToOne)
{
    // One click from 5 goes to 6 (U, position 0), and the next wraps from 6 to 0 (channel 1,
    // position 1), each click as its own gesture.
    select (5.0f); // channel 6
    mouse.click (32.0f, 32.0f);
    EXPECT_EQ (value(), channelU);
    EXPECT_EQ (dial.getPosition(), 0);

    mouse.click (32.0f, 32.0f);
    EXPECT_EQ (value(), 0.0f); // channel 1
    EXPECT_EQ (dial.getPosition(), 1);

    EXPECT_EQ (log.entries, (Log { "begin", "6", "end", "begin", "0", "end" }));
}

TEST_F (ChannelDialTest, DraggingTurnsOneDetentPer18UnitsEitherWay)
{
    select (2.0f); // channel 3
    mouse.press (32.0f, 50.0f);
    mouse.dragTo (32.0f, 32.0f);
    mouse.dragTo (32.0f, 14.0f); // 36 up
    mouse.release();
    // Two 18-unit steps up take the value from 2 to 3 to 4, so moving up turns clockwise.
    EXPECT_EQ (value(), 4.0f);

    select (2.0f);
    mouse.press (32.0f, 20.0f);
    mouse.dragTo (32.0f, 38.0f); // 18 down
    mouse.release();
    EXPECT_EQ (value(), 1.0f);
    EXPECT_EQ (log.entries, (Log { "begin", "1", "end" }));
}

TEST_F (ChannelDialTest, OneDragEventTurnsOneDetentHoweverFarTheMouseJumped)
{
    select (2.0f);
    mouse.press (32.0f, 50.0f);
    // A 90-unit jump would be five detents, yet it turns only one, and the following 1-unit move
    // turns none.
    mouse.dragTo (32.0f, -40.0f); // 90 up in one event
    mouse.dragTo (32.0f, -41.0f);
    mouse.release();

    EXPECT_EQ (log.entries, (Log { "begin", "3", "end" }));
}

TEST_F (ChannelDialTest, ADragOf17UnitsTurnsNothingAndItsReleaseIsAClick)
{
    select (2.0f);
    mouse.press (32.0f, 40.0f);
    // 17 units up is one short of a detent, so nothing is sent until the release, which then turns
    // one detent as a click would.
    mouse.dragTo (32.0f, 23.0f);
    EXPECT_TRUE (log.entries.empty());
    mouse.release();

    EXPECT_EQ (value(), 3.0f);
}

TEST_F (ChannelDialTest, UpAndBackTurnsForwardBackAndThenOnceMoreOnRelease)
{
    select (2.0f);
    mouse.press (32.0f, 40.0f);
    mouse.dragTo (32.0f, 22.0f);
    // After going up 18 and back down 18 the drag has no net turn, and the release adds one more
    // detent, as in a click.
    mouse.dragTo (32.0f, 40.0f);
    mouse.release();

    EXPECT_EQ (log.entries, (Log { "begin", "3", "end", "begin", "2", "end", "begin", "3", "end" }));
}

TEST_F (ChannelDialTest, DraggingDownFromChannelOneWrapsToU)
{
    select (0.0f);
    mouse.press (32.0f, 20.0f);
    // 20 units down from value 0 (channel 1) wraps backwards to U.
    mouse.dragTo (32.0f, 40.0f);
    mouse.release();

    EXPECT_EQ (value(), channelU);
}

TEST_F (ChannelDialTest, NotchedWheelEventsEachTurnADetentAndSmoothOnesAccumulate)
{
    select (2.0f);
    // A notched event turns exactly one detent in the direction of its sign, whether its delta is
    // 0.001 or -0.5.
    mouse.wheel (0.001f, false);
    EXPECT_EQ (value(), 3.0f);
    mouse.wheel (-0.5f, false);
    EXPECT_EQ (value(), 2.0f);

    // Smooth deltas add up: a total of 0.10 turns nothing, and the third event, bringing the total
    // to 0.15, turns one detent.
    mouse.wheel (0.05f, true);
    mouse.wheel (0.05f, true);
    EXPECT_EQ (value(), 2.0f);
    mouse.wheel (0.05f, true);
    EXPECT_EQ (value(), 3.0f);
}

TEST_F (ChannelDialTest, HostChangesTurnTheDialWithoutAGesture)
{
    testing_support::setPlain (*processor, "channel", channelU);
    testing_support::letControlsReadTheirParameters();

    EXPECT_EQ (dial.getPosition(), 0);
    // Only the bare value is logged, with no "begin" or "end" around it.
    EXPECT_EQ (log.entries, (Log { "6" }));
}

TEST (ChannelDial, PositionsForParameterValues)
{
    // Values below 0.5, negatives included, go to channel 1's position. Values of 5.5 and above,
    // even 42, go to U at 0, and values in between go to the nearest channel.
    const std::pair<float, int> cases[] = { { -3.0f, 1 }, { -0.5f, 1 }, { 0.0f, 1 }, { 0.49f, 1 }, { 0.5f, 2 },
                                            { 5.0f, 6 },  { 5.5f, 0 },   { 6.0f, 0 }, { 42.0f, 0 } };
    for (const auto& [value, position] : cases)
        EXPECT_EQ (controls::ChannelDial::positionForValue (value), position) << value;

    // Each of the seven positions must survive a round trip through its value.
    for (int p = 0; p < 7; ++p)
        EXPECT_EQ (controls::ChannelDial::positionForValue ((float) controls::ChannelDial::valueForPosition (p)), p);
}
