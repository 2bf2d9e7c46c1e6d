#include "HostWindows.h"

#include <utility>

namespace kyt::hostwindows
{
namespace
{
// Hosts show plug-in editors in windows of this class; other windows never get stuck.
const juce::String stuckWindowClass { "ServiceViewController" };

// A cover that falls short of the editor's window by up to this much on a side still
// counts: window frames and the window server's bounds do not always agree exactly.
constexpr double coverSlack = 2.0;

constexpr juce::uint32 nudgeIntervalMs = 500;
} // namespace

bool isCovered (juce::Component& component)
{
    return isCovered (component, platformWindowQueries());
}

bool isCovered (juce::Component& component, const WindowQueries& queries)
{
    const auto window = queries.windowShowing (component);

    if (window == nullptr || ! queries.className (window).contains (stuckWindowClass))
        return false;

    const auto mouse = queries.mousePosition();
    const auto frame = queries.frame (window);

    if (! frame.contains (mouse))
        return false;

    const auto top = queries.frontmostWindowAt (mouse);

    if (top <= 0 || top == queries.windowNumber (window))
        return false;

    const auto coverBounds = queries.serverBounds (top);

    if (! coverBounds.has_value())
        return false;

    // The window server counts y downwards from the top of the main screen.
    const auto frameFromTop = frame.withY (queries.mainScreenHeight() - frame.getY() - frame.getHeight());
    return coverBounds->expanded (coverSlack).contains (frameFromTop);
}

KeepClickable::KeepClickable (juce::Component& editorToKeep)
    : KeepClickable (editorToKeep, platformWindowQueries(), [] { return juce::Time::getMillisecondCounter(); })
{
}

KeepClickable::KeepClickable (juce::Component& editorToKeep, const WindowQueries& windowQueries, MillisecondCounter counter)
    : editor (editorToKeep), queries (windowQueries), millisecondCounter (std::move (counter))
{
}

KeepClickable::~KeepClickable()
{
    stopTimer();
}

void KeepClickable::timerCallback()
{
    const auto now = millisecondCounter();

    // Unsigned arithmetic keeps the interval right when the counter wraps around.
    if (now - lastNudgeMs < nudgeIntervalMs || ! isCovered (editor, queries))
        return;

    lastNudgeMs = now;

    const auto before = editor.getBounds();
    editor.setBounds (before.withHeight (before.getHeight() + 1));

    // The host may move the editor in the meantime: only its size goes back.
    juce::MessageManager::callAsync ([safeEditor = juce::Component::SafePointer<juce::Component> (&editor), before]
    {
        if (auto* stillThere = safeEditor.getComponent())
            stillThere->setBounds (stillThere->getX(), stillThere->getY(), before.getWidth(), before.getHeight());
    });
}

HandleEventsAlreadyRead::HandleEventsAlreadyRead (juce::Component& component)
    : everyFrame (&component, [] { handleEventsAlreadyRead(); })
{
}

struct SendFramesPromptly::SendMessage : public juce::CallbackMessage
{
    void messageCallback() override
    {
        posted = false;
        sendPendingDrawing();
    }

    bool posted = false; // one at a time: the paints before it has run go out with it
};

SendFramesPromptly::SendFramesPromptly() : message (new SendMessage()) {}

SendFramesPromptly::~SendFramesPromptly() = default;

void SendFramesPromptly::framePainted()
{
    if (std::exchange (message->posted, true))
        return;

    if (! message->post())
        message->posted = false;
}
} // namespace kyt::hostwindows
