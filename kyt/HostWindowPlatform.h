#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace kyt::hostwindows
{
/** The window-system questions behind the covered-window check, so that the check itself is
    the same on every platform and can be tried out against a stand-in.

    Coordinates follow the system the check was made for. A window's frame and the mouse
    position are desktop coordinates with the origin at the bottom-left of the main screen
    and y pointing up. The window server's bounds have the origin at the top-left of the
    main screen and y pointing down; the main screen's height converts between the two. */
class WindowQueries
{
public:
    /** A native top-level window; nullptr stands for none. */
    using WindowHandle = void*;

    virtual ~WindowQueries() = default;

    /** The top-level window that shows the component, found through its peer's native
        view; nullptr when there is no peer, no view or no window. */
    virtual WindowHandle windowShowing (juce::Component& component) const = 0;

    /** The window's class name, as the window system reports it. */
    virtual juce::String className (WindowHandle window) const = 0;

    /** The number the window system knows the window by. */
    virtual int windowNumber (WindowHandle window) const = 0;

    /** The window's frame in desktop coordinates (y up). */
    virtual juce::Rectangle<double> frame (WindowHandle window) const = 0;

    /** The mouse position in desktop coordinates (y up). */
    virtual juce::Point<double> mousePosition() const = 0;

    /** The number of the frontmost window at a point in desktop coordinates (y up);
        0 or less when no window is there. */
    virtual int frontmostWindowAt (juce::Point<double> point) const = 0;

    /** The bounds the window server reports for the window with that number (y down);
        nothing when it reports none. */
    virtual std::optional<juce::Rectangle<double>> serverBounds (int windowNumber) const = 0;

    /** The height of the main screen; 0 when there is no screen. */
    virtual double mainScreenHeight() const = 0;
};

/** The answers of the window system this build runs on. */
const WindowQueries& platformWindowQueries();

/** Makes sure that window events already read off the window system's connection, but
    not yet handled, get handled soon, on a later pass of the message loop. Call it on the
    message thread. Does nothing where the framework's loop never misses such events. */
void handleEventsAlreadyRead();

/** Sends what the window system's connection still holds for the server, now. Call it on
    the message thread. Does nothing where drawing reaches the screen by itself. */
void sendPendingDrawing();
} // namespace kyt::hostwindows
