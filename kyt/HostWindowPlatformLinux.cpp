// The window queries answered by the X server. No X window is of the service-window class
// that gets stuck, so on Linux the covered-window check always answers false; the other
// answers are real ones all the same, so that the check behaves as it does elsewhere.

// JUCE hands out its X11 function table and display only with the X headers included.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "HostWindowPlatform.h"

// The entry by which JUCE's own plug-in wrappers run its connection's event handler.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <utility>

namespace kyt::hostwindows
{
namespace
{
using juce::X11Symbols;

::Window toXWindow (WindowQueries::WindowHandle window)
{
    return (::Window) reinterpret_cast<juce::pointer_sized_uint> (window);
}

WindowQueries::WindowHandle toHandle (::Window window)
{
    return reinterpret_cast<WindowQueries::WindowHandle> ((juce::pointer_sized_uint) window);
}

::Display* openDisplay()
{
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        return windowSystem->getDisplay();

    return nullptr;
}

/** A window's parent, or 0 when it cannot be found out. */
::Window parentOf (::Display* display, ::Window window)
{
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int numChildren = 0;

    if (X11Symbols::getInstance()->xQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
        return 0;

    if (children != nullptr)
        X11Symbols::getInstance()->xFree (children);

    return parent;
}

/** A window's bounds on the root window (y down), including its border. */
std::optional<juce::Rectangle<int>> rootBounds (::Display* display, ::Window window)
{
    XWindowAttributes attributes {};

    if (X11Symbols::getInstance()->xGetWindowAttributes (display, window, &attributes) == 0)
        return std::nullopt;

    int x = 0, y = 0;
    ::Window child = 0;

    if (X11Symbols::getInstance()->xTranslateCoordinates (display, window, attributes.root,
                                                          -attributes.border_width, -attributes.border_width,
                                                          &x, &y, &child) == 0)
        return std::nullopt;

    const auto border = 2 * attributes.border_width;
    return juce::Rectangle<int> { x, y, attributes.width + border, attributes.height + border };
}

int rootHeight (::Display* display)
{
    return X11Symbols::getInstance()->xDisplayHeight (display, X11Symbols::getInstance()->xDefaultScreen (display));
}

class XWindowQueries final : public WindowQueries
{
public:
    WindowHandle windowShowing (juce::Component& component) const override
    {
        auto* peer = component.getPeer();
        auto* display = openDisplay();

        if (peer == nullptr || display == nullptr)
            return nullptr;

        auto window = (::Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle());

        if (window == 0)
            return nullptr;

        // A plug-in's view sits inside the host's window: climb to the window that the
        // window manager stacks, the one that is a child of the root.
        juce::XWindowSystemUtilities::ScopedXLock lock;
        const auto root = X11Symbols::getInstance()->xDefaultRootWindow (display);

        for (auto parent = parentOf (display, window); parent != root; parent = parentOf (display, window))
        {
            if (parent == 0)
                return nullptr;

            window = parent;
        }

        return toHandle (window);
    }

    juce::String className (WindowHandle window) const override
    {
        auto* display = openDisplay();

        if (display == nullptr)
            return {};

        // WM_CLASS holds two zero-terminated strings: the instance name, then the class.
        juce::XWindowSystemUtilities::ScopedXLock lock;
        const juce::XWindowSystemUtilities::GetXProperty property (display, toXWindow (window), XA_WM_CLASS,
                                                                   0, 1024, false, XA_STRING);

        if (! property.success || property.data == nullptr || property.actualFormat != 8)
            return {};

        const auto* text = reinterpret_cast<const char*> (property.data);
        const auto length = (size_t) property.numItems;
        const auto instanceNameLength = ::strnlen (text, length);

        if (instanceNameLength + 1 >= length)
            return {};

        const auto* classText = text + instanceNameLength + 1;
        return juce::String::fromUTF8 (classText, (int) ::strnlen (classText, length - instanceNameLength - 1));
    }

    int windowNumber (WindowHandle window) const override
    {
        return (int) toXWindow (window);
    }

    juce::Rectangle<double> frame (WindowHandle window) const override
    {
        auto* display = openDisplay();

        if (display == nullptr)
            return {};

        juce::XWindowSystemUtilities::ScopedXLock lock;
        const auto bounds = rootBounds (display, toXWindow (window)).value_or (juce::Rectangle<int>{});
        return bounds.toDouble().withY (rootHeight (display) - bounds.getBottom());
    }

    juce::Point<double> mousePosition() const override
    {
        auto* display = openDisplay();

        if (display == nullptr)
            return {};

        juce::XWindowSystemUtilities::ScopedXLock lock;
        ::Window root = 0, child = 0;
        int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
        unsigned int buttons = 0;
        X11Symbols::getInstance()->xQueryPointer (display, X11Symbols::getInstance()->xDefaultRootWindow (display),
                                                  &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons);

        // X names the pixel under the pointer; its centre stays inside the same window's
        // frame once the y axis is turned upwards.
        return { rootX + 0.5, rootHeight (display) - rootY - 0.5 };
    }

    int frontmostWindowAt (juce::Point<double> point) const override
    {
        auto* display = openDisplay();

        if (display == nullptr)
            return 0;

        juce::XWindowSystemUtilities::ScopedXLock lock;
        const auto pointFromTop = juce::Point<double> (point.x, rootHeight (display) - point.y);
        const auto root = X11Symbols::getInstance()->xDefaultRootWindow (display);

        ::Window rootReturn = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int numChildren = 0;

        if (X11Symbols::getInstance()->xQueryTree (display, root, &rootReturn, &parent, &children, &numChildren) == 0)
            return 0;

        // The root's children come in stacking order, bottom first.
        int frontmost = 0;

        for (auto i = (int) numChildren; --i >= 0 && frontmost == 0;)
        {
            XWindowAttributes attributes {};

            if (X11Symbols::getInstance()->xGetWindowAttributes (display, children[i], &attributes) != 0
                && attributes.map_state == IsViewable
                && attributes.c_class == InputOutput)
            {
                const auto bounds = rootBounds (display, children[i]);

                if (bounds.has_value() && bounds->toDouble().contains (pointFromTop))
                    frontmost = (int) children[i];
            }
        }

        if (children != nullptr)
            X11Symbols::getInstance()->xFree (children);

        return frontmost;
    }

    std::optional<juce::Rectangle<double>> serverBounds (int number) const override
    {
        auto* display = openDisplay();

        if (display == nullptr || number <= 0)
            return std::nullopt;

        juce::XWindowSystemUtilities::ScopedXLock lock;

        if (const auto bounds = rootBounds (display, (::Window) number))
            return bounds->toDouble();

        return std::nullopt;
    }

    double mainScreenHeight() const override
    {
        auto* display = openDisplay();
        return display != nullptr ? (double) rootHeight (display) : 0.0;
    }
};
} // namespace

const WindowQueries& platformWindowQueries()
{
    static const XWindowQueries queries;
    return queries;
}

void handleEventsAlreadyRead()
{
    auto* display = openDisplay();

    if (display == nullptr)
        return;

    {
        juce::XWindowSystemUtilities::ScopedXLock lock;

        // Only events already in Xlib's queue: this must not wait on the connection.
        if (X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) == 0)
            return;

        // The blits' completions JUCE takes out of the queue itself on the next frame;
        // handing them on as well costs the host frames. Whatever waits behind one comes
        // to the front once JUCE has taken it.
        XEvent first;
        X11Symbols::getInstance()->xPeekEvent (display, &first); // does not wait: the queue holds one
        if (first.type == X11Symbols::getInstance()->xShmGetEventBase (display) + ShmCompletion)
            return;
    }

    // Handled on a later pass of the loop, not now: an event may close the very window
    // whose frame callback is asking.
    static bool handlingPosted = false;

    if (std::exchange (handlingPosted, true))
        return;

    juce::MessageManager::callAsync ([]
    {
        handlingPosted = false;

        if (auto* displayNow = openDisplay())
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (X11Symbols::getInstance()->xConnectionNumber (displayNow));
    });
}

void sendPendingDrawing()
{
    if (auto* display = openDisplay())
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        X11Symbols::getInstance()->xFlush (display);
    }
}
} // namespace kyt::hostwindows
