// Needs a real X display: run through with_xvfb.sh.

// Before the X headers, whose macros (None, Bool) clash with GoogleTest's names.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "PendingMessages.h"
#include "TubeProbe.h"

#include <chrono>
#include <thread>

namespace
{
/** Lets the window's own paints and their blits' completions happen, as passes of a
    host's loop would between frames. */
void letTheWindowSettle()
{
    for (int i = 0; i < 20; ++i)
    {
        testing_support::runPendingMessages();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

/** How many pixels of the window differ from the image, as the X server holds them. */
int pixelsDifferingOnScreen (juce::Component& window, const juce::Image& image)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto id = (::Window) window.getWindowHandle();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    XSync (display, False);

    auto* shown = XGetImage (display, id, 0, 0, (unsigned) image.getWidth(), (unsigned) image.getHeight(), AllPlanes, ZPixmap);
    if (shown == nullptr)
        return image.getWidth() * image.getHeight();

    int differing = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if ((XGetPixel (shown, x, y) & 0xffffffu) != (image.getPixelAt (x, y).getARGB() & 0xffffffu))
                ++differing;
    XDestroyImage (shown);
    return differing;
}
} // namespace

// A host on Linux runs our message loop from its own idle calls. The window's paint
// timer does not fire in every one of them after the tube's, so a frame drawn in one call
// used to wait for the next while the tube drew another: frames were lost. Each frame is
// on screen when its tick ends.
TEST (TubeWindow, EachFrameIsOnScreenWhenItsTickEnds)
{
    TubeFixture f;
    f.sine (440.0);
    f.tube->addToDesktop (0);
    f.tube->setVisible (true);
    f.tube->stopTimer(); // the test makes the frames, as the host's idle calls would
    letTheWindowSettle();

    // The switch-on animation changes every frame.
    for (int frame = 0; frame < 5; ++frame)
    {
        f.tick();
        EXPECT_EQ (pixelsDifferingOnScreen (*f.tube, f.tube->frame()), 0) << "frame " << frame;
        letTheWindowSettle();
    }

    f.tube->removeFromDesktop();
}

// JUCE's timer thread sends one message when the first timer comes due, and only the
// timers due by then fire when it arrives. In a host's idle call where the window's
// display refresh came due first, the tube's own timer slept through the call, so the
// tube wakes on the display refresh too.
TEST (TubeWindow, TheWindowsDisplayRefreshAloneKeepsTheFramesComing)
{
    TubeFixture f;
    auto probe = f.probe();
    f.tube->addToDesktop (0);
    f.tube->setVisible (true);
    f.tube->stopTimer();
    letTheWindowSettle();

    const auto clockBefore = probe.clock();
    for (int i = 0; i < 10; ++i)
    {
        f.nowMs += 1000.0 / 60.0;
        letTheWindowSettle(); // 100 ms of the display's refreshes
    }
    EXPECT_NEAR (probe.clock() - clockBefore, 10.0 / 60.0, 0.01) << "a frame at each step of the clock";

    f.tube->removeFromDesktop();
}

// The governor weighs what the tube itself costs, its tick and its paint; the rest of a
// window painted along with a frame (a whole editor, say) is not the tube's to halve for.
// The rest after a frame that held the message thread long counts all of it, though.
TEST (TubeWindow, TheGovernorWeighsTheTubesOwnWorkNotTheRestOfTheWindow)
{
    TubeFixture f;
    auto probe = f.probe();

    // A window around the tube whose own painting takes 6 ms on the tube's clock.
    struct CostlyHolder : juce::Component
    {
        double& clockMs;
        explicit CostlyHolder (double& c) : clockMs (c) {}
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::black);
            clockMs += 6.0;
        }
    } holder { f.nowMs };
    holder.setSize (TubeFixture::width + 40, TubeFixture::height + 40);
    holder.addAndMakeVisible (*f.tube);
    holder.addToDesktop (0);
    holder.setVisible (true);
    f.tube->stopTimer();
    letTheWindowSettle();

    for (int i = 0; i < 30; ++i) // at 6 ms a tick, the rate would halve at the 14th
    {
        holder.repaint(); // painted with the tube's next frame
        f.tick();
        letTheWindowSettle();
    }
    EXPECT_LT (probe.tickCostMs(), 1.0);
    EXPECT_EQ (probe.frameIntervalMs(), 16);
    EXPECT_NEAR (probe.lastTickHeldMs(), 6.0, 1.0e-9);

    holder.removeFromDesktop();
}
