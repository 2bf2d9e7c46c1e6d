// Reference pictures of the front panel and of each control in its telling states,
// compared with a tolerance (ReferencePictures.h). Each run leaves what it drew in the
// build folder's panel-pictures/.

#include "editor/PluginEditor.h"

#include "PendingMessages.h"
#include "ProcessorFixtures.h"
#include "ReferencePictures.h"
#include "TubeProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace
{
// Plate colour that fills each state sheet before any control is painted, so the transparent parts
// of a control show this ground rather than the sheet's cleared pixels.
const juce::Colour panelPlate { 0xff161514 };

void expectMatchesReference (const juce::Image& picture, const juce::String& name)
{
    // Both folders come from the preprocessor macros PANEL_REFERENCES_DIR and PANEL_PICTURES_OUT,
    // so the test build has to define them.
    reference_pictures::expectMatchesReference (picture, juce::File (PANEL_REFERENCES_DIR), juce::File (PANEL_PICTURES_OUT), name);
}

/** The states of one control side by side, each drawn twice its design size on the
    panel's plate, as `draw` leaves the control for that state. */
juce::Image stateSheet (juce::Component& control, int states, const std::function<void (int)>& setState)
{
    constexpr float scale = 2.0f;
    // One cell per state: a 53 × 53 knob gives 106 × 106 cells, and the three-stop 72 × 70 slide
    // gives a 432 × 140 sheet.
    const auto cell = control.getLocalBounds() * scale;
    juce::Image sheet (juce::Image::ARGB, cell.getWidth() * states, cell.getHeight(), true);
    juce::Graphics g (sheet);
    g.fillAll (panelPlate);

    for (int i = 0; i < states; ++i)
    {
        setState (i);
        // A parameter set here reaches the control only once pending messages are handled, as the
        // host-change tests check, so painting straight after setState would draw the previous
        // state.
        testing_support::letControlsReadTheirParameters();
        // Restores the transform after each cell, so each cell's translation starts from the plain
        // sheet instead of adding to the one before.
        const juce::Graphics::ScopedSaveState saved (g);
        // The translation applies after the scale, so it is in sheet pixels: state 1 of the knob
        // starts at x = 106.
        g.addTransform (juce::AffineTransform::scale (scale).translated ((float) (i * cell.getWidth()), 0.0f));
        control.paintEntireComponent (g, true);
    }
    return sheet;
}

class PanelPictures : public testing::Test
{
protected:
    void set (const char* id, float plainValue) { testing_support::setPlain (*processor, id, plainValue); }

    std::unique_ptr<VantorelleProcessor> processor = testing_support::makeProcessor();
};
} // namespace

TEST_F (PanelPictures, WholeSetWithASteadyPicture)
{
    VantorelleContent panel (*processor);
    // A fixed seed keeps whatever the tube draws at random the same from run to run, which the
    // picture comparison depends on.
    TubeProbe { panel.tube }.seedRandom (11);

    // One and a half seconds of a 1 kHz sine on a virtual clock: past the switch-on.
    juce::AudioBuffer<float> block (2, 800);
    // 90 blocks of 800 samples at 48 kHz make 72000 samples, 1.5 s; each block is 1/60 s, so the
    // clock handed to tickAt advances 1000/60 ms per block from 1000.
    for (int frame = 0; frame < 90; ++frame)
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            // Time counts from the first sample of the first block, so the sine carries on across
            // block boundaries.
            const auto t = (double) (frame * 800 + i) / 48000.0;
            const auto s = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * t);
            block.setSample (0, i, s);
            block.setSample (1, i, s);
        }
        testing_support::process (*processor, block);
        panel.tube.tickAt (1000.0 + frame * 1000.0 / 60.0);
    }

    expectMatchesReference (panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f), "panel");
}

TEST_F (PanelPictures, LeversOnAndOffWithAndWithoutLamp)
{
    auto& power = *processor->parameters.getParameter ("power");
    controls::Lever withLamp (power, "ON", "OFF", true);
    controls::Lever withoutLamp (power, "ON", "OFF", false);
    withLamp.setSize (86, 70);
    withoutLamp.setSize (86, 70);

    // Each lever's sheet is two cells of 172 × 140, 344 = 86 × 4 wide, so the two sheets sit side
    // by side in 688 × 140.
    juce::Image sheet (juce::Image::ARGB, 86 * 2 * 4, 70 * 2, true);
    {
        juce::Graphics g (sheet);
        g.drawImageAt (stateSheet (withLamp, 2, [&] (int i) { set ("power", i == 0 ? 1.0f : 0.0f); }), 0, 0);
        g.drawImageAt (stateSheet (withoutLamp, 2, [&] (int i) { set ("power", i == 0 ? 1.0f : 0.0f); }), 86 * 4, 0);
    }
    expectMatchesReference (sheet, "levers");
}

TEST_F (PanelPictures, SlideSwitchAtEachStop)
{
    controls::Slide3 slide (*processor->parameters.getParameter ("display"), { "WAVE", "X-Y", "LAB" });
    slide.setSize (72, 70);
    expectMatchesReference (stateSheet (slide, 3, [&] (int i) { set ("display", (float) i); }), "slide-switch");
}

TEST_F (PanelPictures, ChannelDialAtUAndAtSix)
{
    controls::ChannelDial dial (*processor->parameters.getParameter ("channel"));
    dial.setSize (65, 65);
    expectMatchesReference (stateSheet (dial, 2, [&] (int i) { set ("channel", i == 0 ? 6.0f : 5.0f); }), "channel-dial");
}

TEST_F (PanelPictures, KnobAtBothEnds)
{
    controls::StepKnob knob (*processor->parameters.getParameter ("size"), "Size");
    knob.setSize (53, 53);
    // Size 0 and 8 are the ends of its range, the same bounds the state fuzzer checks for
    // sizeValue.
    expectMatchesReference (stateSheet (knob, 2, [&] (int i) { set ("size", i == 0 ? 0.0f : 8.0f); }), "knob");
}
