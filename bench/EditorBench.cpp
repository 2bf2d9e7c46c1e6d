#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

// The cost of one frame of the editor as a host window sees it: the tube's tick and
// render, then the window's repaint of what the tube invalidated, painted through the
// zoom into an image of the window's size. The baseline is the tube alone at its
// design size, painted 1:1, as a window showing only the tube would.

namespace
{
/** The editor stores its zoom in the per-user settings; a benchmark keeps away from the
    real user's file. */
void useScratchHome()
{
    static const auto home = []
    {
        auto folder = juce::File::createTempFile ("editor-bench-home");
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        return folder;
    }();
    juce::ignoreUnused (home);
}

class EditorRig
{
public:
    explicit EditorRig (double zoom)
    {
        useScratchHome();
        processor->prepareToPlay (48000.0, 800);
        editor = std::make_unique<VantorelleEditor> (*processor);
        editor->setSize ((int) std::lround (760 * zoom), (int) std::lround (680 * zoom));
        window = juce::Image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());

        auto& tube = editor->getContent().tube;
        tubeInWindow = editor->getLocalArea (&tube, tube.getLocalBounds().toFloat()).getSmallestIntegerContainer();

        for (int i = 0; i < 120; ++i) // past the switch-on
            tick();
    }

    void tick()
    {
        for (int i = 0; i < block.getNumSamples(); ++i, ++position)
        {
            const auto t = (double) position / 48000.0;
            block.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * t));
            block.setSample (1, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1500.0 * t));
        }
        processor->processBlock (block, midi);

        nowMs += 1000.0 / 60.0;
        editor->getContent().tube.tickAt (nowMs);
    }

    /** What a host's window repaints after the tube's frame: only the tube's area. */
    void paintTubeFrame()
    {
        juce::Graphics g (window);
        g.reduceClipRegion (tubeInWindow);
        editor->paintEntireComponent (g, true);
    }

    /** The whole window, as on opening, resizing or uncovering it. */
    void paintWholeWindow()
    {
        juce::Graphics g (window);
        editor->paintEntireComponent (g, true);
    }

    /** The tube alone at its design size, painted 1:1. */
    void paintTubeAlone()
    {
        auto& tube = editor->getContent().tube;
        if (tubeAlone.isNull())
            tubeAlone = juce::Image (juce::Image::ARGB, tube.getWidth(), tube.getHeight(), true, juce::SoftwareImageType());

        juce::Graphics g (tubeAlone);
        tube.paintEntireComponent (g, true);
    }

private:
    std::unique_ptr<VantorelleProcessor> processor = std::make_unique<VantorelleProcessor>();
    std::unique_ptr<VantorelleEditor> editor;
    juce::Image window, tubeAlone;
    juce::Rectangle<int> tubeInWindow;
    juce::AudioBuffer<float> block { 2, 800 };
    juce::MidiBuffer midi;
    juce::int64 position = 0;
    double nowMs = 0.0;
};

double zoomOf (const benchmark::State& state) { return (double) state.range (0) / 100.0; }

void tubeOnly (benchmark::State& state)
{
    EditorRig rig (zoomOf (state));
    for (auto _ : state)
    {
        rig.tick();
        rig.paintTubeAlone();
    }
}

void editorFrame (benchmark::State& state)
{
    EditorRig rig (zoomOf (state));
    for (auto _ : state)
    {
        rig.tick();
        rig.paintTubeFrame();
    }
}

void paintOnly (benchmark::State& state)
{
    EditorRig rig (zoomOf (state));
    for (auto _ : state)
        rig.paintTubeFrame();
}

void wholeWindow (benchmark::State& state)
{
    EditorRig rig (zoomOf (state));
    for (auto _ : state)
        rig.paintWholeWindow();
}
} // namespace

// "ratio EditorFrame/window/90 : baseline" is the editor's frame against the tube alone.
BENCHMARK (tubeOnly)->Name ("EditorFrame/baseline")->Arg (90)->Arg (160)->Unit (benchmark::kMillisecond);
BENCHMARK (editorFrame)->Name ("EditorFrame/window")->Arg (90)->Arg (160)->Unit (benchmark::kMillisecond);
BENCHMARK (paintOnly)->Name ("EditorFramePaintOnly")->Arg (90)->Arg (160)->Unit (benchmark::kMillisecond);
BENCHMARK (wholeWindow)->Name ("WholeWindowRepaint")->Arg (90)->Arg (160)->Unit (benchmark::kMillisecond);
