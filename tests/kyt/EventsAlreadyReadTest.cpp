// Needs a real X display: run through with_xvfb.sh.

// Before the X headers, whose macros (None, Bool) clash with GoogleTest's names.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "kyt/HostWindows.h"

#include "PendingMessages.h"

#include <thread>

namespace
{
using juce::X11Symbols;

struct ClosableWindow : juce::Component
{
    bool closeRequested = false;
    void userTriedToCloseWindow() override { closeRequested = true; }
};

/** Runs the message loop for a while, or until the condition holds. */
template <typename Condition>
void runMessagesFor (int milliseconds, Condition done)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (! done() && juce::Time::getMillisecondCounter() < end)
    {
        testing_support::runPendingMessages();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
}

/** Asks the window to close from another X client, as a window manager's close button
    does, and returns once the server has sent the request on. */
bool askToCloseFromAnotherClient (::Window window)
{
    juce::ChildProcess closer;
    return closer.start (juce::StringArray { CLOSE_WINDOW, juce::String ((juce::uint64) window) }, 0)
        && closer.waitForProcessToFinish (10000)
        && closer.getExitCode() == 0;
}
} // namespace

// The lost close request of a window painted at every frame: the request arrives while a
// round trip to the server waits for its reply, so Xlib has read it off the connection
// and the connection never polls readable for it.
TEST (HandleEventsAlreadyRead, HandlesAnEventThatWaitsInXlibsQueue)
{
    ClosableWindow window;
    window.setBounds (100, 100, 200, 150);
    window.addToDesktop (0);
    window.setVisible (true);
    const kyt::hostwindows::HandleEventsAlreadyRead handling { window };

    // Past the events of showing the window, so that none arrives after the request.
    runMessagesFor (500, [] { return false; });

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE (display, nullptr);
    const auto windowId = (::Window) reinterpret_cast<juce::pointer_sized_uint> (window.getPeer()->getNativeHandle());

    ASSERT_TRUE (askToCloseFromAnotherClient (windowId));

    {
        // Xlib called directly, not through JUCE's table, so that the test links it (see
        // the CMake file).
        juce::XWindowSystemUtilities::ScopedXLock lock;
        XSync (display, False);
        ASSERT_GT (X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready), 0)
            << "the round trip should have read the request into Xlib's queue";
    }

    runMessagesFor (2000, [&] { return window.closeRequested; });
    EXPECT_TRUE (window.closeRequested);

    window.removeFromDesktop();
}
