// The window queries answered by AppKit and the window server.

#include "HostWindowPlatform.h"

#import <AppKit/AppKit.h>
#import <CoreGraphics/CoreGraphics.h>

namespace kyt::hostwindows
{
namespace
{
NSWindow* toNSWindow (WindowQueries::WindowHandle window)
{
    return (__bridge NSWindow*) window;
}

juce::Rectangle<double> toRectangle (CGRect rect)
{
    return { (double) rect.origin.x, (double) rect.origin.y, (double) rect.size.width, (double) rect.size.height };
}

class AppKitWindowQueries final : public WindowQueries
{
public:
    WindowHandle windowShowing (juce::Component& component) const override
    {
        auto* peer = component.getPeer();

        if (peer == nullptr)
            return nullptr;

        auto* view = (__bridge NSView*) peer->getNativeHandle();

        if (view == nil)
            return nullptr;

        return (__bridge WindowHandle) [view window];
    }

    juce::String className (WindowHandle window) const override
    {
        return juce::String::fromUTF8 ([NSStringFromClass ([toNSWindow (window) class]) UTF8String]);
    }

    int windowNumber (WindowHandle window) const override
    {
        return (int) [toNSWindow (window) windowNumber];
    }

    juce::Rectangle<double> frame (WindowHandle window) const override
    {
        return toRectangle (NSRectToCGRect ([toNSWindow (window) frame]));
    }

    juce::Point<double> mousePosition() const override
    {
        const auto location = [NSEvent mouseLocation];
        return { (double) location.x, (double) location.y };
    }

    int frontmostWindowAt (juce::Point<double> point) const override
    {
        return (int) [NSWindow windowNumberAtPoint: NSMakePoint ((CGFloat) point.x, (CGFloat) point.y)
                       belowWindowWithWindowNumber: 0];
    }

    std::optional<juce::Rectangle<double>> serverBounds (int number) const override
    {
        if (number <= 0)
            return std::nullopt;

        const auto list = CGWindowListCopyWindowInfo (kCGWindowListOptionIncludingWindow, (CGWindowID) number);

        if (list == nullptr)
            return std::nullopt;

        std::optional<juce::Rectangle<double>> bounds;

        if (CFArrayGetCount (list) > 0)
        {
            const auto info = (CFDictionaryRef) CFArrayGetValueAtIndex (list, 0);
            const auto boundsEntry = (CFDictionaryRef) CFDictionaryGetValue (info, kCGWindowBounds);
            CGRect rect = CGRectNull;

            if (boundsEntry != nullptr
                && CGRectMakeWithDictionaryRepresentation (boundsEntry, &rect)
                && ! CGRectIsNull (rect))
                bounds = toRectangle (rect);
        }

        CFRelease (list);
        return bounds;
    }

    double mainScreenHeight() const override
    {
        auto* screen = [[NSScreen screens] firstObject];
        return screen != nil ? (double) [screen frame].size.height : 0.0;
    }
};
} // namespace

const WindowQueries& platformWindowQueries()
{
    static const AppKitWindowQueries queries;
    return queries;
}

void handleEventsAlreadyRead()
{
    // AppKit's run loop hands every event on by itself.
}

void sendPendingDrawing()
{
    // AppKit hands each finished frame to the window server by itself.
}
} // namespace kyt::hostwindows
