// Needs a real X display: run through with_xvfb.sh.

// Before the X headers, whose macros (None, Bool) clash with GoogleTest's names.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "kyt/ScaledEditor.h"

#include "PendingMessages.h"
#include "SilentProcessor.h"

#include <X11/Xlibint.h>

#include <thread>

namespace
{
/** True while Xlib holds requests it has not yet written to the server. */
bool requestsWaitingInXlib (::Display* display)
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto* connection = reinterpret_cast<const _XDisplay*> (display);
    return connection->bufptr != connection->buffer;
}

/** An opaque design that covers the whole editor, as the product's does, so that only
    it is painted when it repaints. */
struct OpaqueContent : juce::Component
{
    OpaqueContent() { setOpaque (true); }
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::darkslategrey);
    }
    int paints = 0;
};
} // namespace

// JUCE blits a painted frame into Xlib's output buffer and leaves it there: it reached
// the server only with the next call that flushed the connection, often the next
// frame's, so frames came late and in pairs. The editor sends each one on the next pass
// of the message loop.
TEST (SendFramesPromptly, AFramePaintedInTheEditorReachesTheServerOnTheNextPassOfTheLoop)
{
    testing_support::SilentProcessor processor;
    OpaqueContent content;
    content.setSize (760, 680);
    kyt::ScaledEditor editor { processor, content, "FramesSent" };
    editor.addToDesktop (0);
    editor.setVisible (true);

    // Past the paints of showing the window, and their blits' completions.
    for (int i = 0; i < 100; ++i)
    {
        testing_support::runPendingMessages();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE (display, nullptr);
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);

    // A frame of the window's own timing may come between and send the blit anyway, so
    // a few frames are tried; without the prompt send most of them wait.
    for (int frame = 0; frame < 4; ++frame)
    {
        const auto paintsBefore = content.paints;
        content.repaint();
        peer->performAnyPendingRepaintsNow();
        ASSERT_EQ (content.paints, paintsBefore + 1) << "the frame should have been painted";
        ASSERT_TRUE (requestsWaitingInXlib (display)) << "the blit should be waiting in Xlib's output buffer";

        testing_support::runPendingMessages();
        EXPECT_FALSE (requestsWaitingInXlib (display)) << "frame " << frame;

        // Past the blit's completion, without which the window paints no more.
        for (int i = 0; i < 10; ++i)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
            testing_support::runPendingMessages();
        }
    }

    editor.removeFromDesktop();
}
