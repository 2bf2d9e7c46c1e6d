/*
 * Checks the stepping knob's mouse and wheel handling on real integer parameters of the processor.
 * A PanelMouse drives the knob, a ParameterLog records what a host would see (gesture begins and
 * ends and each plain value), and onReadout collects the texts the knob shows. Drags count whole
 * steps from the press point and clamp at the ends, a double-click resets to the default inside
 * its own gesture, notched and smooth wheels step by different rules, and changes made on the
 * host's side move the knob with no gesture and no readout.
 */
#include "editor/controls/StepKnob.h"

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
/** A knob on one of the processor's real integer parameters, at its size on the panel. */
class StepKnobTest : public testing::Test
{
protected:
    // The initialiser list uses processor, which works only because processor is declared before
    // parameter, knob and log; members are built in declaration order.
    explicit StepKnobTest (const char* id = "bright", const char* label = "Bright")
        : parameter (*processor->parameters.getParameter (id)), knob (parameter, label), log (parameter)
    {
        knob.setBounds (0, 0, 53, 53);
        knob.onReadout = [this] (const juce::String& text) { readouts.add (text); };
    }

    float value() const { return parameter.convertFrom0to1 (parameter.getValue()); }

    std::unique_ptr<VantorelleProcessor> processor = testing_support::makeProcessor();
    juce::RangedAudioParameter& parameter;
    controls::StepKnob knob;
    ParameterLog log;
    // Declared after knob because it holds a reference to it.
    PanelMouse mouse { knob };
    juce::StringArray readouts;
};

struct SizeKnobTest : StepKnobTest
{
    SizeKnobTest() : StepKnobTest ("size", "Size") {}
};

struct DragCase
{
    const char* id;
    // Positive is upwards; the drag ends at the press y minus this.
    float upwards; // units the mouse moves up from the press
    float expected;
};

class StepKnobDrag : public testing::TestWithParam<DragCase>
{
};
} // namespace

// Both knobs start at their default of 4. An 8-position knob steps every 20 units, a
// 9-position one every 17.5, each first at half of that.
TEST_P (StepKnobDrag, MovesWholeStepsForTheDistanceFromThePress)
{
    const auto& c = GetParam();
    auto processor = testing_support::makeProcessor();
    auto& parameter = *processor->parameters.getParameter (c.id);
    controls::StepKnob knob (parameter, "Knob");
    knob.setBounds (0, 0, 53, 53);
    PanelMouse mouse { knob };

    // Presses at the centre of the 53-unit knob.
    mouse.press (26.0f, 26.0f);
    mouse.dragTo (26.0f, 26.0f - c.upwards);
    mouse.release();

    EXPECT_EQ (parameter.convertFrom0to1 (parameter.getValue()), c.expected);
}

// Tracing bright (8 positions, 20 units per step, first at 10): 9 up stays 4, 10 gives 5, 29 still
// 5, 30 gives 6, -10 gives 3, and ±1000 clamps at 7 and 0. Size (9 positions, 17.5 per step, first
// at 8.75): 8.7 stays 4, 8.75 gives 5, -26.25 is 8.75 + 17.5 down and gives 2, and 1000 clamps at
// 8.
INSTANTIATE_TEST_SUITE_P (EightAndNinePositions, StepKnobDrag,
                          testing::Values (DragCase { "bright", 9.0f, 4.0f }, DragCase { "bright", 10.0f, 5.0f },
                                           DragCase { "bright", 29.0f, 5.0f }, DragCase { "bright", 30.0f, 6.0f },
                                           DragCase { "bright", -10.0f, 3.0f }, DragCase { "bright", 1000.0f, 7.0f },
                                           DragCase { "bright", -1000.0f, 0.0f }, DragCase { "size", 8.7f, 4.0f },
                                           DragCase { "size", 8.75f, 5.0f }, DragCase { "size", -26.25f, 2.0f },
                                           DragCase { "size", 1000.0f, 8.0f }));

TEST_F (StepKnobTest, ADragIsOneGestureAndReportsEachStep)
{
    mouse.press (26.0f, 40.0f);
    mouse.dragTo (26.0f, 30.0f); // 10 up: one step
    mouse.dragTo (26.0f, 29.0f); // still one step: nothing new
    mouse.dragTo (26.0f, 10.0f); // 30 up: two steps
    mouse.release();

    EXPECT_EQ (log.entries, (Log { "begin", "5", "6", "end" }));
    EXPECT_EQ (readouts, (juce::StringArray { "BRIGHT 6 / 8", "BRIGHT 7 / 8" }));
}

TEST_F (StepKnobTest, DraggingBackToThePressRestoresTheStartingValue)
{
    mouse.press (26.0f, 26.0f);
    // 66 units up is far past the top, so one drag event lands on 7 directly; the log shows no 5
    // or 6 between, only the value each event ends on.
    mouse.dragTo (26.0f, -40.0f);
    mouse.dragTo (26.0f, 26.0f);
    mouse.release();

    EXPECT_EQ (value(), 4.0f);
    EXPECT_EQ (log.entries, (Log { "begin", "7", "4", "end" }));
}

TEST_F (StepKnobTest, HeldAtAnEndFurtherTravelChangesNothingAndShowsNothing)
{
    mouse.press (26.0f, 26.0f);
    mouse.dragTo (26.0f, -200.0f);
    // Cleared once the knob is already at 7, so the checks below see only the travel beyond the
    // end.
    readouts.clear();
    log.clear();

    mouse.dragTo (26.0f, -400.0f);
    // Coming back to -300 is still 326 up, far more than the 70 that reach 7, so this sends
    // nothing either.
    mouse.dragTo (26.0f, -300.0f);
    mouse.release();

    EXPECT_EQ (value(), 7.0f);
    EXPECT_EQ (log.entries, (Log { "end" }));
    EXPECT_TRUE (readouts.isEmpty());
}

TEST_F (StepKnobTest, DoubleClickReturnsToTheDefaultAsAGestureOfItsOwn)
{
    // Starts away from the default, so the reset has a value to send.
    testing_support::setPlain (*processor, "bright", 1.0f);
    log.clear();

    mouse.doubleClick (26.0f, 26.0f);

    EXPECT_EQ (value(), 4.0f);
    // Each press opens a gesture; the reset inside the second is complete in itself.
    EXPECT_EQ (log.entries, (Log { "begin", "end", "begin", "begin", "4", "end", "end" }));
    EXPECT_EQ (readouts, (juce::StringArray { "BRIGHT 5 / 8" }));
}

TEST_F (StepKnobTest, DoubleClickAtTheDefaultSendsNoValueAndShowsNothing)
{
    mouse.doubleClick (26.0f, 26.0f);

    // At the default the reset sends no value, so only the two press gestures appear.
    EXPECT_EQ (log.entries, (Log { "begin", "end", "begin", "end" }));
    EXPECT_TRUE (readouts.isEmpty());
}

TEST_F (StepKnobTest, ANotchedWheelStepsOncePerEventWhateverItsSize)
{
    // A notched wheel moves one step per event whatever its size: 0.01 and 3.0 each move exactly
    // one step.
    mouse.wheel (0.01f, false);
    EXPECT_EQ (value(), 5.0f);
    mouse.wheel (3.0f, false);
    EXPECT_EQ (value(), 6.0f);
    mouse.wheel (-0.02f, false, -0.01f); // both axes count
    EXPECT_EQ (value(), 5.0f);

    EXPECT_EQ (log.entries, (Log { "begin", "5", "end", "begin", "6", "end", "begin", "5", "end" }));
}

TEST_F (StepKnobTest, ASmoothWheelStepsForEachAccumulatedTwelveHundredths)
{
    mouse.wheel (0.05f, true);
    mouse.wheel (0.05f, true);
    EXPECT_EQ (value(), 4.0f);
    mouse.wheel (0.05f, true); // 0.15: one step, and the remainder is dropped
    EXPECT_EQ (value(), 5.0f);
    // After the step the count restarts from zero, so these two reach only 0.10 and do not step.
    mouse.wheel (0.05f, true);
    mouse.wheel (0.05f, true);
    EXPECT_EQ (value(), 5.0f);
    mouse.wheel (-0.2f, true); // -0.1 in all: not yet
    EXPECT_EQ (value(), 5.0f);
    mouse.wheel (-0.05f, true);
    EXPECT_EQ (value(), 4.0f);
}

TEST_F (StepKnobTest, AWheelMovementTooSmallToMeasureIsIgnoredEvenFromANotchedWheel)
{
    // Below the measurable threshold, so even a notched wheel opens no gesture.
    mouse.wheel (0.00005f, false);
    EXPECT_EQ (value(), 4.0f);
    EXPECT_TRUE (log.entries.empty());
}

TEST_F (StepKnobTest, HostChangesMoveTheKnobWithoutGestureOrReadout)
{
    // Set as a host would set it: the log gets the value, and neither begin nor end.
    testing_support::setPlain (*processor, "bright", 2.0f);
    testing_support::letControlsReadTheirParameters();

    EXPECT_EQ (knob.currentIndex(), 2);
    EXPECT_EQ (log.entries, (Log { "2" }));
    EXPECT_TRUE (readouts.isEmpty());
}

TEST_F (SizeKnobTest, ReadoutIsTheUpperCasedLabelAndValueText)
{
    mouse.wheel (-1.0f, false);

    ASSERT_EQ (readouts.size(), 1);
    EXPECT_TRUE (readouts[0].startsWith ("SIZE "));
    EXPECT_EQ (readouts[0], "SIZE " + parameter.getText (parameter.convertTo0to1 (3.0f), 32).toUpperCase());
}
