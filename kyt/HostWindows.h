#pragma once

#include "HostWindowPlatform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kyt::hostwindows
{
/** True when, at the current mouse position, another window lies in front of the
    component's top-level window and contains it. Only windows whose class name contains
    "ServiceViewController" are ever treated as covered; every missing piece of
    information answers false. */
bool isCovered (juce::Component& component);

/** The same check, asking the given window queries. */
bool isCovered (juce::Component& component, const WindowQueries& queries);

/** Keeps an editor clickable in hosts that show it in a service window, which stops taking
    clicks once another window has lain over it. While the editor is covered it is made one
    pixel taller, which makes the host resize the view that shows it, and gets its height
    back on a later pass of the message loop; at most once every 500 ms.

    The owner starts the timer (the scaled editor ticks it every 50 ms). */
class KeepClickable : public juce::Timer
{
public:
    /** Reads a millisecond counter that may wrap around. */
    using MillisecondCounter = std::function<juce::uint32()>;

    /** Watches the editor through the platform's window queries and JUCE's millisecond
        counter. The editor must outlive this object. */
    explicit KeepClickable (juce::Component& editor);

    /** Watches the editor through the given queries and counter. */
    KeepClickable (juce::Component& editor, const WindowQueries& queries, MillisecondCounter counter);

    ~KeepClickable() override;

    void timerCallback() override;

private:
    juce::Component& editor;
    juce::uint32 lastNudgeMs = 0;
    const WindowQueries& queries;
    MillisecondCounter millisecondCounter;

    JUCE_DECLARE_NON_COPYABLE (KeepClickable)
};

/** Keeps window events from waiting unhandled while a component's window is painted at
    every frame. On X11, JUCE handles its connection's events only when the connection
    polls readable; its own paint bookkeeping, and any query that waits for the server's
    reply, read whatever events have arrived into Xlib's queue on the way, and from there
    an event waits until another one arrives. A still window may never get another one,
    so a click or a request to close the window would be lost. Once a frame, this hands
    such events on to be handled. */
class HandleEventsAlreadyRead
{
public:
    explicit HandleEventsAlreadyRead (juce::Component& component);

private:
    juce::VBlankAttachment everyFrame;

    JUCE_DECLARE_NON_COPYABLE (HandleEventsAlreadyRead)
};

/** Gets each painted frame to the window server as soon as it is painted. On X11, JUCE
    blits a window's frame into its connection's output buffer and leaves it there, so
    the frame goes out with whatever call flushes the connection next: often the next
    frame's bookkeeping. Frames then reach the screen late and in pairs, of which only
    the second is ever seen. Told of each paint, this sends the frame on a pass of the
    message loop just after it, when the blit has been made. */
class SendFramesPromptly
{
public:
    SendFramesPromptly();
    ~SendFramesPromptly();

    /** Call while painting: the window's frame is sent once the paint has been blitted. */
    void framePainted();

private:
    // One message, posted again for every frame, so that painting allocates nothing.
    struct SendMessage;
    juce::ReferenceCountedObjectPtr<SendMessage> message;

    JUCE_DECLARE_NON_COPYABLE (SendFramesPromptly)
};
} // namespace kyt::hostwindows
