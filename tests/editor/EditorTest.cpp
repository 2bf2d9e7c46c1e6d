// The editor as a whole: what it opens with, how the controls and the tube meet, and
// what closing it leaves behind.

#include "editor/PluginEditor.h"
#include "editor/PanelLayout.h"
#include "kyt/SettingsFile.h"

#include "PanelMouse.h"
#include "ParameterLog.h"
#include "PendingMessages.h"
#include "ProcessorFixtures.h"
#include "TubeProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

using testing_support::PanelMouse;
using testing_support::ParameterLog;

namespace
{
// Each test gets a fresh processor, and the editors it opens all attach to that one processor.
class EditorTest : public testing::Test
{
protected:
    // Every call builds a new editor, and calling reset() on the result closes it again at once.
    std::unique_ptr<VantorelleEditor> openEditor() { return std::make_unique<VantorelleEditor> (*processor); }

    /** A log of what a host sees of every parameter. */
    std::vector<std::unique_ptr<ParameterLog>> logEveryParameter()
    {
        // The logs come out in parameterIds order, which lets callers pair logs[i] with
        // parameterIds[i].
        std::vector<std::unique_ptr<ParameterLog>> logs;
        for (auto* id : testing_support::parameterIds)
            logs.push_back (std::make_unique<ParameterLog> (*processor->parameters.getParameter (id)));
        return logs;
    }

    std::unique_ptr<VantorelleProcessor> processor = testing_support::makeProcessor();
};

/** Sets every parameter away from its default. */
void setNonDefaults (VantorelleProcessor& processor)
{
    using testing_support::setPlain;
    // These are plain values. Channel 6 is U, which the dial shows at position 0, and power 0
    // leaves its lever off.
    setPlain (processor, "size", 7.0f);
    setPlain (processor, "sweep", 0.0f);
    setPlain (processor, "bright", 2.0f);
    setPlain (processor, "focus", 6.0f);
    setPlain (processor, "hold", 1.0f);
    setPlain (processor, "channel", 6.0f);
    setPlain (processor, "display", 2.0f);
    setPlain (processor, "power", 0.0f);
}

void expectPanelShowsNonDefaults (VantorelleContent& panel)
{
    // Each knob index equals the plain value that setNonDefaults gave it.
    EXPECT_EQ (panel.sizeKnob.currentIndex(), 7);
    EXPECT_EQ (panel.sweepKnob.currentIndex(), 0);
    EXPECT_EQ (panel.brightKnob.currentIndex(), 2);
    EXPECT_EQ (panel.focusKnob.currentIndex(), 6);
    EXPECT_TRUE (panel.holdLever.isOn());
    EXPECT_EQ (panel.channelDial.getPosition(), 0);
    EXPECT_EQ (panel.displaySwitch.getPosition(), 2);
    EXPECT_FALSE (panel.powerLever.isOn());
}
} // namespace

TEST_F (EditorTest, OpensAtNinePointNineTenthsWithTheWholeSetAsItsDesign)
{
    // Clears the settings file so that nothing stored by an earlier test decides the size the
    // editor opens at.
    kyt::settings::file().clear();
    const auto editor = openEditor();

    // 684 and 612 are 0.9 times the content's 760 by 680 bounds, which stay at full size inside
    // the smaller editor.
    EXPECT_EQ (editor->getWidth(), 684);
    EXPECT_EQ (editor->getHeight(), 612);
    auto& panel = editor->getContent();
    EXPECT_EQ (panel.getParentComponent(), editor.get());
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 760, 680));
    EXPECT_EQ (panel.tube.getBounds(), panel::tubeArea);
}

TEST_F (EditorTest, ANewEditorShowsValuesSetWhileNoEditorExisted)
{
    // An editor is opened and closed before the values change, so none is alive to see them; the
    // next editor must read them from the parameters when it is built.
    openEditor().reset();
    setNonDefaults (*processor);

    const auto editor = openEditor();
    expectPanelShowsNonDefaults (editor->getContent());
}

TEST_F (EditorTest, ChangesFromAnotherThreadReachTheControlsWithoutAGesture)
{
    const auto editor = openEditor();
    const auto logs = logEveryParameter();

    // Joining the thread before delivering pending messages means that every change is already
    // queued when the controls read their parameters.
    std::thread automation ([this] { setNonDefaults (*processor); });
    automation.join();
    testing_support::letControlsReadTheirParameters();

    expectPanelShowsNonDefaults (editor->getContent());
    // A "begin" or "end" entry would mean a control handled a host change as if it were a user
    // gesture.
    for (const auto& log : logs)
        for (const auto& entry : log->entries)
            EXPECT_TRUE (entry != "begin" && entry != "end") << "a host change opened a gesture";
    // Unlike the user's knob turns checked below, host changes put no readout on the tube.
    EXPECT_TRUE (TubeProbe { editor->getContent().tube }.readout().isEmpty());
}

TEST_F (EditorTest, OpeningAndClosingChangesNoParameterAndSendsNothing)
{
    setNonDefaults (*processor);
    const auto logs = logEveryParameter();

    // Three open and close cycles must leave every log empty and every value where setNonDefaults
    // put it.
    for (int i = 0; i < 3; ++i)
        openEditor().reset();

    for (size_t i = 0; i < logs.size(); ++i)
        EXPECT_TRUE (logs[i]->entries.empty()) << testing_support::parameterIds[i];
    expectPanelShowsNonDefaults (openEditor()->getContent());
}

TEST_F (EditorTest, OnlyTheKnobsShowAReadoutOnTheTube)
{
    const auto editor = openEditor();
    auto& panel = editor->getContent();
    TubeProbe tube { panel.tube };

    // The levers, the display switch and the channel dial change their parameters here but must
    // leave the tube without a readout.
    PanelMouse { panel.powerLever }.click (40.0f, 35.0f);
    PanelMouse { panel.holdLever }.click (40.0f, 35.0f);
    PanelMouse { panel.displaySwitch }.click (40.0f, 35.0f);
    PanelMouse { panel.channelDial }.click (32.0f, 32.0f);
    EXPECT_TRUE (tube.readout().isEmpty());

    const std::pair<controls::StepKnob*, const char*> knobs[] = {
        { &panel.sizeKnob, "SIZE " }, { &panel.sweepKnob, "SWEEP " }, { &panel.brightKnob, "BRIGHT " }, { &panel.focusKnob, "FOCUS " }
    };
    for (const auto& [knob, caption] : knobs)
    {
        // One notch on each knob must start a readout headed by that knob's caption and a space,
        // shown for 1.8 seconds.
        PanelMouse { *knob }.wheel (1.0f, false);
        EXPECT_TRUE (tube.readout().startsWith (caption)) << tube.readout();
        EXPECT_DOUBLE_EQ (tube.readoutSeconds(), 1.8);
    }
}

TEST_F (EditorTest, TheTubeGetsTheCabinetUnderItsOpeningAndNothingElse)
{
    const auto editor = openEditor();
    auto& panel = editor->getContent();
    const auto backdrop = TubeProbe { panel.tube }.backdrop();
    // 644 by 483 is the tube's size in panel units; the corner loop below matches backdrop pixel
    // (x, y) to artwork pixel (x + 58, y + 50).
    ASSERT_EQ (backdrop.getBounds(), juce::Rectangle<int> (644, 483));

    // The artwork alone, as the content paints it without its children.
    juce::Image artwork (juce::Image::ARGB, 760, 680, true);
    {
        juce::Graphics g (artwork);
        panel.paint (g);
    }

    // The centre of the backdrop has the opening's dark colour, and the corner checks below
    // require that the edges do not.
    EXPECT_EQ (backdrop.getPixelAt (322, 241), juce::Colour (0xff0a0a09)); // the dark opening
    for (const auto corner : { juce::Point<int> (0, 0), { 643, 0 }, { 0, 482 }, { 643, 482 } })
    {
        const auto pixel = backdrop.getPixelAt (corner.x, corner.y);
        EXPECT_NE (pixel, juce::Colour (0xff0a0a09)) << "corner " << corner.toString();
        // Gradients are sampled from another origin there, so a channel may be one step off.
        const auto art = artwork.getPixelAt (corner.x + 58, corner.y + 50);
        EXPECT_NEAR (pixel.getRed(), art.getRed(), 1) << "corner " << corner.toString();
        EXPECT_NEAR (pixel.getGreen(), art.getGreen(), 1) << "corner " << corner.toString();
        EXPECT_NEAR (pixel.getBlue(), art.getBlue(), 1) << "corner " << corner.toString();
    }

    // The cabinet's rounded corner leaves whatever is behind the window showing.
    EXPECT_EQ (artwork.getPixelAt (0, 0).getAlpha(), 0);
    // The centre of the panel is fully opaque, while the corner at (0, 0) is fully transparent.
    EXPECT_EQ (artwork.getPixelAt (380, 340).getAlpha(), 255);
}

TEST_F (EditorTest, ZoomedTheTubeShowsItsFrameWhereAndAsJuceWouldDrawIt)
{
    const auto editor = openEditor();
    // 684 by 612 is the 0.9 scale of the 760 by 680 panel.
    editor->setSize (684, 612);
    auto& tube = editor->getContent().tube;
    // Sixty ticks spaced 1000/60 apart, starting at 1000, make one second of frames at 60 per
    // second.
    for (int frame = 0; frame < 60; ++frame) // a second: the picture is up
        tube.tickAt (1000.0 + frame * 1000.0 / 60.0);

    juce::Image window (juce::Image::ARGB, 684, 612, true);
    {
        juce::Graphics g (window);
        editor->paintEntireComponent (g, true);
    }

    juce::Image expected (juce::Image::ARGB, 684, 612, true);
    {
        juce::Graphics g (expected);
        // The expected image is the tube's own frame, drawn at the tube's place in the panel
        // through the same 0.9 scale the editor uses.
        g.addTransform (juce::AffineTransform::scale (0.9f));
        g.drawImageAt (tube.frame(), panel::tubeArea.getX(), panel::tubeArea.getY());
    }

    // Inside the tube's area, which at 0.9x runs from (52.2, 45) to (631.8, 479.7).
    int differing = 0, compared = 0;
    // The bounds keep about two pixels inside the scaled area, so edge pixels blended with the
    // surrounding artwork are left out.
    for (int y = 47; y < 478; ++y)
        for (int x = 54; x < 630; ++x)
        {
            const auto a = window.getPixelAt (x, y);
            const auto b = expected.getPixelAt (x, y);
            const auto off = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                         std::abs (a.getBlue() - b.getBlue()) });
            // A pixel counts as differing when any channel is more than 4 off, and at most 1 in
            // 100 compared pixels may differ.
            differing += off > 4 ? 1 : 0;
            ++compared;
        }
    EXPECT_LE (differing, compared / 100);
}

TEST_F (EditorTest, WithoutItsWordmarkAndTypefaceThePanelStillPaintsItsNameplate)
{
    // The content is built on its own, without an editor, so that its assets can be removed before
    // painting.
    VantorelleContent panel (*processor);
    // Both assets must be present at first, so the full paint has something that the bare paint
    // can lose.
    ASSERT_TRUE (panel.wordmark.isValid());
    ASSERT_NE (panel.nameTypeface, nullptr);

    const auto paintArtwork = [&panel]
    {
        juce::Image artwork (juce::Image::ARGB, 760, 680, true);
        juce::Graphics g (artwork);
        panel.paint (g);
        return artwork;
    };
    const auto countColour = [] (const juce::Image& image, juce::Rectangle<int> area, auto&& isWanted)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += isWanted (image.getPixelAt (x, y)) ? 1 : 0;
        return count;
    };
    // Cream is bright in both red and blue, while amber is bright in red but low in blue.
    const auto isCream = [] (juce::Colour c) { return c.getRed() > 150 && c.getBlue() > 130; };
    const auto isAmber = [] (juce::Colour c) { return c.getRed() > 150 && c.getBlue() < 100; };
    // Both areas are in panel coordinates: the wordmark sits on the left of the nameplate and the
    // name on the right.
    const juce::Rectangle<int> wordmarkArea { 86, 550, 82, 19 }, nameArea { 440, 543, 234, 21 };

    const auto full = paintArtwork();
    EXPECT_GT (countColour (full, wordmarkArea, isCream), 100);

    // Removes both the wordmark image and the typeface before painting again.
    panel.wordmark = {};
    panel.nameTypeface = nullptr;
    const auto bare = paintArtwork();

    // With the wordmark gone no cream is left in its area, yet the name still appears in amber,
    // and a pixel outside both areas stays the same.
    EXPECT_EQ (countColour (bare, wordmarkArea, isCream), 0);
    EXPECT_GT (countColour (bare, nameArea, isAmber), 100) << "the name is drawn in a default font";
    EXPECT_EQ (bare.getPixelAt (65, 560), full.getPixelAt (65, 560)) << "the screws stay";
}
