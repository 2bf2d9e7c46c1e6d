/*
 * Tests kyt::hostwindows against FakeWindows, a WindowQueries whose plain fields describe one
 * window layout that each case or test edits before use. The first test checks isCovered over a
 * table of layouts. The others drive KeepClickable by calling timerCallback directly, with a clock
 * lambda the test advances. The one-point height nudge is undone only by a queued restore, so the
 * bounds are checked again after runPendingMessages. Between timerCallback and the pending
 * messages the editor is one point taller; afterwards its original size is back.
 */
#include "kyt/HostWindows.h"

#include "PendingMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <vector>

using kyt::hostwindows::KeepClickable;
using kyt::hostwindows::WindowQueries;
using testing_support::runPendingMessages;

namespace
{
/** A window system with one stuck service window showing the editor, and a window
    exactly over it. The main screen is 1000 high, so the editor's frame (y up) lies at
    y = 400 in the window server's coordinates (y down). */
struct FakeWindows : WindowQueries
{
    bool hasWindow = true;
    juce::String windowClass = "HostServiceViewControllerPanel";
    int ownNumber = 7;
    juce::Rectangle<double> ownFrame { 100.0, 300.0, 400.0, 300.0 };
    // Inside the frame, which spans x 100 to 500 and y 300 to 600 with y up.
    juce::Point<double> mouse { 250.0, 450.0 };
    int frontmost = 9;
    // The own frame turned to y down has top 1000 - (300 + 300) = 400 with the same x, width and
    // height, so by default the window in front covers the editor exactly.
    std::optional<juce::Rectangle<double>> frontmostBounds = juce::Rectangle<double> { 100.0, 400.0, 400.0, 300.0 };
    double screenHeight = 1000.0;

    // The fake itself serves as the handle, and every query that takes a handle ignores it.
    WindowHandle windowShowing (juce::Component&) const override { return hasWindow ? (WindowHandle) this : nullptr; }
    juce::String className (WindowHandle) const override { return windowClass; }
    int windowNumber (WindowHandle) const override { return ownNumber; }
    juce::Rectangle<double> frame (WindowHandle) const override { return ownFrame; }
    juce::Point<double> mousePosition() const override { return mouse; }
    int frontmostWindowAt (juce::Point<double>) const override { return frontmost; }

    std::optional<juce::Rectangle<double>> serverBounds (int number) const override
    {
        // Any number but the frontmost one has no bounds.
        return number == frontmost ? frontmostBounds : std::nullopt;
    }

    double mainScreenHeight() const override { return screenHeight; }
};

const juce::Rectangle<int> editorBounds { 10, 20, 300, 200 };
// The simulated timer period: 60 ticks span 3000 ms, so a nudge every 500 ms gives six.
constexpr juce::uint32 tickMs = 50;
} // namespace

TEST (HostWindows, IsCoveredOnlyByAnotherWindowContainingAStuckServiceWindowUnderTheMouse)
{
    struct Case
    {
        const char* what;
        std::function<void (FakeWindows&)> arrange;
        bool covered;
    };

    // Shrinks the covering window by the given amounts. The table shows that 2 points short on
    // every side still counts as covered, while 3 points on any one side does not.
    const auto coverInset = [] (double left, double top, double right, double bottom)
    {
        return [=] (FakeWindows& w) { w.frontmostBounds = w.frontmostBounds->withTrimmedLeft (left).withTrimmedTop (top)
                                                                                 .withTrimmedRight (right).withTrimmedBottom (bottom); };
    };

    // The mouse cases trace the frame's edges. The bottom-left corner (100, 300) counts as inside,
    // while x = 500 and y = 600 are outside, so the left and bottom edges are included and the
    // right and top are not.
    const Case cases[] = {
        { "a window exactly over it", [] (FakeWindows&) {}, true },
        { "a larger window over it", [] (FakeWindows& w) { w.frontmostBounds = w.frontmostBounds->expanded (80.0); }, true },
        { "a window 2 points smaller on every side", coverInset (2, 2, 2, 2), true },
        { "a window 3 points short on the left", coverInset (3, 0, 0, 0), false },
        { "a window 3 points short at the top", coverInset (0, 3, 0, 0), false },
        { "a window 3 points short on the right", coverInset (0, 0, 3, 0), false },
        { "a window 3 points short at the bottom", coverInset (0, 0, 0, 3), false },
        { "a window where the frame would be if y were not turned", [] (FakeWindows& w) { w.frontmostBounds = w.ownFrame; }, false },
        { "a window of another class", [] (FakeWindows& w) { w.windowClass = "PlainDocumentWindow"; }, false },
        { "no window showing the component", [] (FakeWindows& w) { w.hasWindow = false; }, false },
        { "the mouse on the frame's bottom-left corner", [] (FakeWindows& w) { w.mouse = w.ownFrame.getPosition(); }, true },
        { "the mouse just left of the frame", [] (FakeWindows& w) { w.mouse = { 99.9, 450.0 }; }, false },
        { "the mouse on the frame's right edge", [] (FakeWindows& w) { w.mouse = { 500.0, 450.0 }; }, false },
        { "the mouse above the frame", [] (FakeWindows& w) { w.mouse = { 250.0, 600.0 }; }, false },
        { "no window at the mouse", [] (FakeWindows& w) { w.frontmost = 0; }, false },
        { "an invalid window number at the mouse", [] (FakeWindows& w) { w.frontmost = -3; }, false },
        { "its own window in front", [] (FakeWindows& w) { w.frontmost = w.ownNumber; }, false },
        { "no bounds for the window in front", [] (FakeWindows& w) { w.frontmostBounds.reset(); }, false },
    };

    juce::Component editor;

    for (const auto& c : cases)
    {
        // A fresh fake for each case, so one arrangement never carries into the next.
        FakeWindows windows;
        c.arrange (windows);
        EXPECT_EQ (kyt::hostwindows::isCovered (editor, windows), c.covered) << c.what;
    }
}

TEST (HostWindows, WhileCoveredNudgesEveryFiveHundredMillisecondsAndGivesTheHeightBack)
{
    // Starting counts for the millisecond counter: an ordinary one, one that passes the
    // largest int, and one that wraps around to zero.
    for (const juce::uint32 start : { 1000u, 0x7fffff00u, 0xfffffe00u })
    {
        const FakeWindows windows;
        // 0xfffffe00 is 512 below the wrap, so the counter wraps to small values within the 3000
        // ms run. The gaps are taken by unsigned subtraction, which still gives 500 across the
        // wrap.
        juce::uint32 now = start;
        juce::Component editor;
        editor.setBounds (editorBounds);
        KeepClickable keepClickable (editor, windows, [&now] { return now; });

        std::vector<juce::uint32> nudgeTimes;

        // Ticks fall at start, start + 50, up to start + 2950, so nudges are expected at start and
        // every 500 ms up to start + 2500.
        for (int tick = 0; tick < 60; ++tick, now += tickMs)
        {
            keepClickable.timerCallback();

            if (editor.getHeight() != editorBounds.getHeight())
            {
                EXPECT_EQ (editor.getBounds(), editorBounds.withHeight (editorBounds.getHeight() + 1)) << start;
                nudgeTimes.push_back (now);
            }

            // The restore is queued, not done inside timerCallback, so the bounds are back only
            // once the pending messages run.
            runPendingMessages();
            ASSERT_EQ (editor.getBounds(), editorBounds) << start;
        }

        ASSERT_EQ (nudgeTimes.size(), 6u) << start;
        EXPECT_EQ (nudgeTimes.front(), start);

        for (size_t i = 1; i < nudgeTimes.size(); ++i)
            EXPECT_EQ (nudgeTimes[i] - nudgeTimes[i - 1], 500u) << start;
    }
}

TEST (HostWindows, NeverNudgesAnEditorThatIsNotCovered)
{
    FakeWindows windows;
    // With its own window in front the editor is not covered, as in the table above.
    windows.frontmost = windows.ownNumber;
    juce::uint32 now = 1000;
    juce::Component editor;
    editor.setBounds (editorBounds);
    KeepClickable keepClickable (editor, windows, [&now] { return now; });

    for (int tick = 0; tick < 40; ++tick, now += tickMs)
    {
        keepClickable.timerCallback();
        runPendingMessages();
        EXPECT_EQ (editor.getBounds(), editorBounds);
    }
}

TEST (HostWindows, GivesBackTheSizeButLeavesThePositionToTheHost)
{
    const FakeWindows windows;
    juce::Component editor;
    editor.setBounds (editorBounds);
    KeepClickable keepClickable (editor, windows, [] { return 5000u; });

    keepClickable.timerCallback();
    // The host moves the editor between the nudge and the queued restore.
    editor.setTopLeftPosition (40, 50);
    runPendingMessages();

    // Only the size is given back; the host's new position stays.
    EXPECT_EQ (editor.getBounds(), editorBounds.withPosition (40, 50));
}

TEST (HostWindows, AQueuedRestoreDoesNothingOnceTheEditorIsGone)
{
    const FakeWindows windows;
    // Raw storage lets a second component take the first one's exact address.
    alignas (juce::Component) unsigned char place[sizeof (juce::Component)];

    auto* editor = new (place) juce::Component();
    editor->setBounds (editorBounds);
    // The KeepClickable is a temporary and is gone after this statement, while its queued restore
    // stays pending.
    KeepClickable (*editor, windows, [] { return 5000u; }).timerCallback();
    ASSERT_EQ (editor->getHeight(), editorBounds.getHeight() + 1);
    editor->~Component();

    // A new component in the same place: a restore that kept a plain pointer would resize it.
    auto* successor = new (place) juce::Component();
    successor->setBounds (0, 0, 50, 60);
    // The restore queued for the destroyed editor runs here.
    runPendingMessages();

    EXPECT_EQ (successor->getBounds(), juce::Rectangle<int> (0, 0, 50, 60));
    successor->~Component();
}
