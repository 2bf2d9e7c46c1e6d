#include <juce_events/juce_events.h>

#include <iostream>

#if JUCE_LINUX || JUCE_BSD
 #include <X11/Xlib.h>
#endif

// The standalone app's entry point: JUCE's own, once it is clear there is a window system
// to show the app on. Without one, JUCE's window creation crashes; a user who starts the
// app from a terminal with no display should be told so instead.

juce::JUCEApplicationBase* juce_CreateApplication(); // made by JUCE's standalone wrapper

namespace
{
bool windowSystemAvailable()
{
#if JUCE_LINUX || JUCE_BSD
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    XCloseDisplay (display);
#endif
    return true;
}
} // namespace

int main (int argc, char* argv[])
{
    if (! windowSystemAvailable())
    {
        std::cerr << "VANTORELLE: no display to open a window on (is DISPLAY set?)" << std::endl;
        return 1;
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
