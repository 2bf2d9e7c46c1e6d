#include "editor/PluginEditor.h"
#include "audio/PluginProcessor.h"
#include "ScratchHome.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

// The cost of one frame of the editor as a host window sees it: the tube's tick and
// render, then the window's repaint of what the tube invalidated, painted through the
// zoom into an image of the window's size. Beside it, the same frame of a window that
// shows the tube alone, at 1:1 (the baseline) and through the same zoom: the editor's
// figure less the latter is what the panel itself adds.

namespace
{
/** The editor stores its zoom in the per-user settings; a benchmark keeps away from the
    real user's file. */
void useScratchHome()
{
    static const auto home = testing_support::pointHomeAtScratchFolder ("editor-bench-home");
    juce::ignoreUnused (home);
}

double zoomOf (const benchmark::State& state) { return (double) state.range (0) / 100.0; }

/** A processor fed with 1/60 s of a two-tone signal before each frame. */
class Feed
{
public:
    Feed() { processor->prepareToPlay (48000.0, 800); }

    /** Captures the next block and returns the clock of the frame that follows it. */
    double next()
    {
        for (int i = 0; i < block.getNumSamples(); ++i, ++position)
        {
            const auto t = (double) position / 48000.0;
            block.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * t));
            block.setSample (1, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1500.0 * t));
        }
        processor->processBlock (block, midi);
        return nowMs += 1000.0 / 60.0;
    }

    std::unique_ptr<VantorelleProcessor> processor = std::make_unique<VantorelleProcessor>();

private:
    juce::AudioBuffer<float> block { 2, 800 };
    juce::MidiBuffer midi;
    juce::int64 position = 0;
    double nowMs = 0.0;
};

/** A window holding nothing but the tube, scaled like the editor's content. */
class TubeWindowRig
{
public:
    explicit TubeWindowRig (double zoom) : tube (*feed.processor)
    {
        tube.setBounds (0, 0, 644, 483);
        tube.setTransform (juce::AffineTransform::scale ((float) zoom));
        window.addAndMakeVisible (tube);
        window.setSize ((int) std::lround (644 * zoom), (int) std::lround (483 * zoom));
        pixels = juce::Image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true, juce::SoftwareImageType());

        for (int i = 0; i < 120; ++i) // past the switch-on
            tube.tickAt (feed.next());
    }

    void frame()
    {
        tube.tickAt (feed.next());
        juce::Graphics g (pixels);
        window.paintEntireComponent (g, true);
    }

private:
    Feed feed;
    juce::Component window;
    Tube tube;
    juce::Image pixels;
};

class EditorRig
{
public:
    explicit EditorRig (double zoom)
    {
        useScratchHome();
        editor = std::make_unique<VantorelleEditor> (*feed.processor);
        editor->setSize ((int) std::lround (760 * zoom), (int) std::lround (680 * zoom));
        window = juce::Image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());

        auto& tube = editor->getContent().tube;
        tubeInWindow = editor->getLocalArea (&tube, tube.getLocalBounds().toFloat()).getSmallestIntegerContainer();

        for (int i = 0; i < 120; ++i) // past the switch-on
            tick();
    }

    void tick() { editor->getContent().tube.tickAt (feed.next()); }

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

private:
    Feed feed;
    std::unique_ptr<VantorelleEditor> editor;
    juce::Image window;
    juce::Rectangle<int> tubeInWindow;
};

void tubeAlone (benchmark::State& state)
{
    TubeWindowRig rig (1.0);
    for (auto _ : state)
        rig.frame();
}

void tubeAloneZoomed (benchmark::State& state)
{
    TubeWindowRig rig (zoomOf (state));
    for (auto _ : state)
        rig.frame();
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

void editorPaintOnly (benchmark::State& state)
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

// The console shows "ratio EditorFrame/<variant>/<zoom> : baseline" for each variant.
BENCHMARK (tubeAlone)->Name ("EditorFrame/baseline")->Arg (90)->Arg (160)->Unit (benchmark::kMillisecond);
BENCHMARK (tubeAloneZoomed)->Name ("EditorFrame/tube_zoomed")->Arg (90)->Arg (160)->Unit (benchmark::kMillisecond);
BENCHMARK (editorFrame)->Name ("EditorFrame/window")->Arg (90)->Arg (160)->Unit (benchmark::kMillisecond);
BENCHMARK (editorPaintOnly)->Name ("EditorFramePaintOnly")->Arg (90)->Arg (160)->Unit (benchmark::kMillisecond);
BENCHMARK (wholeWindow)->Name ("WholeWindowRepaint")->Arg (90)->Arg (160)->Unit (benchmark::kMillisecond);
