// A scaled editor in a real window, for the end-to-end test (scaled_editor_window.sh): shows
// a 760 x 680 design sheet at the zoom stored in the settings file, checks what the
// platform's window queries report about the real window, and prints "ready" once the
// window can be photographed and resized.

#include "kyt/Fonts.h"
#include "kyt/HostWindows.h"
#include "kyt/ScaledEditor.h"

#include "SilentProcessor.h"

#include <iostream>

namespace
{
// The editor reads its zoom from, and stores it to, the settings file under this key, so the
// window opens at whatever zoom the file holds for it.
const juce::String settingsKey { "ScaledEditorWindow" };

/** A design with a visible scale: a grid of 40-unit squares (every fifth line stronger),
    a border and a label in the brand font, so that screenshots show how it was zoomed. */
class DesignSheet : public juce::Component
{
public:
    // The editor keeps these as the content's design bounds and scales them by the window's width,
    // so the label below reads true only at a zoom of 1.
    DesignSheet() { setSize (760, 680); }

    void paint (juce::Graphics& g) override
    {
        const auto area = getLocalBounds();
        g.fillAll (paper);

        // Lines fall at 0, 40, … 760 inclusive; every 200 units is a major line (x = 200 gives 200
        // % 200 == 0), while the right edge at 760 leaves 160 and stays minor.
        for (int x = 0; x <= area.getWidth(); x += gridStep)
        {
            g.setColour (x % (5 * gridStep) == 0 ? majorLine : minorLine);
            g.drawVerticalLine (x, 0.0f, (float) area.getHeight());
        }

        for (int y = 0; y <= area.getHeight(); y += gridStep)
        {
            g.setColour (y % (5 * gridStep) == 0 ? majorLine : minorLine);
            g.drawHorizontalLine (y, 0.0f, (float) area.getWidth());
        }

        g.setColour (border);
        // Drawn inside the bounds, over the outermost grid lines.
        g.drawRect (area, borderThickness);

        // A 440 x 120 box centred in 760 x 680 runs from (160, 280) to (600, 400); filling it with
        // paper hides the grid under the text.
        const auto labelArea = area.withSizeKeepingCentre (440, 120);
        g.setColour (paper);
        g.fillRect (labelArea);
        g.setColour (ink);
        g.drawRect (labelArea, 2);
        g.setFont (kyt::fonts::brand (40.0f));
        // The size goes in the top 80 units of the box, bottom-aligned, and the caption below goes
        // in the last 40, top-aligned.
        g.drawText ("760 x 680", labelArea.withTrimmedBottom (40), juce::Justification::centredBottom);
        g.setFont (kyt::fonts::brand (16.0f));
        g.drawText ("DESIGN UNITS", labelArea.withTrimmedTop (80), juce::Justification::centredTop);
    }

private:
    static constexpr int gridStep = 40;
    static constexpr int borderThickness = 6;
    static inline const juce::Colour paper { 0xfff4efe1 };
    static inline const juce::Colour minorLine { 0xffc9c2ae };
    static inline const juce::Colour majorLine { 0xff6f8fa8 };
    static inline const juce::Colour border { 0xffc0392b };
    static inline const juce::Colour ink { 0xff1b1b1b };
};

class ScaledEditorWindowApp : public juce::JUCEApplication, private juce::Timer
{
public:
    const juce::String getApplicationName() override { return "ScaledEditorWindow"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        editor = std::make_unique<kyt::ScaledEditor> (processor, sheet, settingsKey);
        editor->setName ("Scaled editor");
        editor->setTopLeftPosition (windowX, windowY);
        // The title bar makes it a real desktop window, which is what the platform queries below
        // look for.
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        // Half a second lets the window appear before the first query runs.
        startTimer (500);
    }

    void shutdown() override
    {
        editor = nullptr;
    }

private:
    static constexpr int windowX = 40, windowY = 30;

    void timerCallback() override
    {
        // The first tick checks the editor's window and lays a cover over it; the second checks
        // against that cover, after which step is 2 and the timer stops.
        if (step++ == 0)
            checkTheEditorsWindow();
        else
            checkACoveringWindow();

        if (step < 2)
            return;

        stopTimer();

        // On any failure the app quits with status 1; otherwise it keeps running after printing
        // "ready", so the window stays up to be photographed and resized.
        if (failures > 0)
        {
            setApplicationReturnValue (1);
            quit();
            return;
        }

        std::cout << "ready " << editor->getWidth() << "x" << editor->getHeight() << std::endl;
    }

    // A failure is printed and counted, but later checks still run.
    void expect (bool condition, const juce::String& what)
    {
        std::cout << (condition ? "ok: " : "FAILED: ") << what << std::endl;
        failures += condition ? 0 : 1;
    }

    /** What the platform's queries say about the editor's own window, against what JUCE and
        the window's placement say. */
    void checkTheEditorsWindow()
    {
        const auto& queries = kyt::hostwindows::platformWindowQueries();
        const auto window = queries.windowShowing (*editor);
        expect (window != nullptr, "the editor is shown in a window");

        if (window == nullptr)
            return;

        const auto screenHeight = queries.mainScreenHeight();
        const juce::Rectangle<double> placed { windowX, windowY, (double) editor->getWidth(), (double) editor->getHeight() };
        const auto frame = queries.frame (window);

        expect (queries.className (window) == getApplicationName(), "its class is " + queries.className (window));
        expect (screenHeight > 0.0, "main screen height " + juce::String (screenHeight));
        // The frame is measured up from the bottom of the main screen: with a screen 900 high and
        // a window 612 high placed 30 down, its y is 900 − 30 − 612 = 258.
        expect (frame == placed.withY (screenHeight - windowY - placed.getHeight()), "frame (y up) " + frame.toString());
        expect (queries.serverBounds (queries.windowNumber (window)) == placed, "window-server bounds match its placement");
        expect (queries.frontmostWindowAt (frame.getCentre()) == queries.windowNumber (window), "it is in front at its centre");

        const auto mouse = juce::Desktop::getMousePosition();
        // JUCE's integer, top-down mouse position becomes the pixel's centre with y flipped: (100,
        // 200) on a 900-high screen gives (100.5, 699.5).
        expect (queries.mousePosition() == juce::Point<double> (mouse.x + 0.5, screenHeight - mouse.y - 0.5),
                "mouse (y up) " + queries.mousePosition().toString());
        expect (! kyt::hostwindows::isCovered (*editor), "it is not covered");

        // Twenty units larger on every side, without a title bar, and brought in front without
        // focus; the next tick checks it.
        cover.setBounds (editor->getScreenBounds().expanded (20));
        cover.addToDesktop (0);
        cover.setVisible (true);
        cover.toFront (false);
    }

    /** A window laid over the editor's is found in front of it and contains it, but a window
        of this kind is never treated as covered. */
    void checkACoveringWindow()
    {
        const auto& queries = kyt::hostwindows::platformWindowQueries();
        const auto window = queries.windowShowing (*editor);
        const auto coverWindow = queries.windowShowing (cover);

        if (window != nullptr && coverWindow != nullptr)
        {
            const auto frame = queries.frame (window);
            const auto coverNumber = queries.windowNumber (coverWindow);
            const auto coverBounds = queries.serverBounds (coverNumber);
            // Turns the y-up frame back into top-down screen coordinates so that it can be
            // compared with the cover's window-server bounds.
            const auto frameFromTop = frame.withY (queries.mainScreenHeight() - frame.getBottom());

            expect (queries.frontmostWindowAt (frame.getCentre()) == coverNumber, "the cover is in front at the editor's centre");
            expect (coverBounds.has_value() && coverBounds->contains (frameFromTop), "the cover contains the editor's window");
            expect (! kyt::hostwindows::isCovered (*editor), "the editor's window is still not treated as covered");
        }
        else
        {
            expect (false, "both windows are shown");
        }

        // Taken away again, so that it does not hide the editor once "ready" is printed.
        cover.removeFromDesktop();
    }

    testing_support::SilentProcessor processor;
    DesignSheet sheet;
    std::unique_ptr<kyt::ScaledEditor> editor;
    juce::Component cover;
    int step = 0;
    int failures = 0;
};
} // namespace

START_JUCE_APPLICATION (ScaledEditorWindowApp)
