#include "standalone/NoDeviceNotice.h"

#include "PendingMessages.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A window like JUCE's standalone one: its name as the title, centred in the title bar,
// and an Options button at the bar's left end.
class StandaloneLikeWindow : public testing::Test
{
protected:
    StandaloneLikeWindow()
    {
        window->setSize (692, 676);
        options.setBounds (8, 6, 60, window->getTitleBarHeight() - 8);
        window->juce::Component::addAndMakeVisible (options);
    }

    NoDeviceNotice& addNotice()
    {
        return NoDeviceNotice::addTo (*window, [this] { return hasDevice; }, [this] { ++settingsShown; });
    }

    // Where JUCE draws the window's title: centred in the title bar.
    int titleLeft() const
    {
        const auto bar = window->getTitleBarArea();
        const auto width = juce::Font ((float) bar.getHeight() * 0.65f).getStringWidth (window->getName());
        return bar.getX() + (bar.getWidth() - width) / 2;
    }

    std::unique_ptr<juce::DocumentWindow> window = std::make_unique<juce::DocumentWindow> (
        "VANTORELLE", juce::Colours::darkgrey, juce::DocumentWindow::closeButton, false);
    juce::TextButton options { "Options" };
    bool hasDevice = false;
    int settingsShown = 0;
};
} // namespace

TEST_F (StandaloneLikeWindow, TheNoticeShowsWhileThereIsNoDeviceAndTheHintGoesToStandardError)
{
    testing::internal::CaptureStderr();
    auto& notice = addNotice();
    auto printed = testing::internal::GetCapturedStderr();

    EXPECT_TRUE (notice.isVisible());
    EXPECT_EQ (notice.getParentComponent(), window.get());
    EXPECT_EQ (notice.getButtonText(), juce::String (NoDeviceNotice::buttonText));
    EXPECT_EQ (printed, "VANTORELLE: " + NoDeviceNotice::hint().toStdString() + "\n");

    // A device opens: the notice goes, and nothing is printed.
    testing::internal::CaptureStderr();
    hasDevice = true;
    notice.update();
    EXPECT_FALSE (notice.isVisible());

    // It is lost again: the notice is back and the hint printed again, once.
    hasDevice = false;
    notice.update();
    notice.update();
    EXPECT_TRUE (notice.isVisible());
    printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ (printed, "VANTORELLE: " + NoDeviceNotice::hint().toStdString() + "\n");
}

TEST_F (StandaloneLikeWindow, TheNoticeFollowsTheDeviceOnItsOwn)
{
    testing::internal::CaptureStderr();
    auto& notice = addNotice();
    hasDevice = true;
    const auto deadline = juce::Time::getMillisecondCounter() + 3000;
    while (notice.isVisible() && juce::Time::getMillisecondCounter() < deadline)
    {
        testing_support::runPendingMessages();
        juce::Thread::sleep (10);
    }
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE (notice.isVisible()) << "the notice did not notice the device within 3 s";
}

TEST_F (StandaloneLikeWindow, TheNoticeSitsInTheTitleBarBetweenTheOptionsButtonAndTheTitle)
{
    testing::internal::CaptureStderr();
    auto& notice = addNotice();
    testing::internal::GetCapturedStderr();

    // At the app's widest and narrowest zooms (1.6 and 0.6): in the title bar, right of
    // the Options button, clear of the title; wide enough for its text when there is room.
    for (const int width : { 1224, 692, 464 })
    {
        window->setSize (width, 600);
        const auto bar = window->getTitleBarArea();
        const auto bounds = notice.getBounds();
        SCOPED_TRACE (width);
        EXPECT_TRUE (bar.contains (bounds)) << bounds.toString() << " outside the bar " << bar.toString();
        EXPECT_GT (bounds.getX(), options.getRight());
        EXPECT_LE (bounds.getRight(), titleLeft());
        EXPECT_GE (bounds.getHeight(), options.getHeight());
        if (width >= 692)
            EXPECT_GE (bounds.getWidth(), notice.getBestWidthForHeight (bounds.getHeight()));
        else
            EXPECT_GE (bounds.getWidth(), 60);
    }
}

TEST_F (StandaloneLikeWindow, TheNoticeGoesWithTheWindow)
{
    testing::internal::CaptureStderr();
    juce::Component::SafePointer<NoDeviceNotice> notice (&addNotice());
    testing::internal::GetCapturedStderr();

    window.reset();
    EXPECT_EQ (notice.getComponent(), nullptr);
}

TEST (NoDeviceNoticeText, SaysWhatToDoOnJackPipeWireAndAlsa)
{
    for (const auto& text : { NoDeviceNotice::hint(), NoDeviceNotice::explanation() })
    {
        SCOPED_TRACE (text);
        EXPECT_TRUE (text.contains ("JACK"));
        EXPECT_TRUE (text.contains ("pw-jack"));
        EXPECT_TRUE (text.contains ("ALSA"));
        EXPECT_TRUE (text.contains ("aplay -l"));
    }
    EXPECT_FALSE (NoDeviceNotice::hint().containsChar ('\n'));
}
