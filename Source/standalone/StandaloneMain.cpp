#include "NoDeviceNotice.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <iostream>

#if JUCE_LINUX || JUCE_BSD
 #include <X11/Xlib.h>
#endif

// The standalone app's entry point: JUCE's own app, once it is clear there is a window
// system to show the app on (without one, JUCE's window creation crashes; a user who
// starts the app from a terminal with no display should be told so instead), with a
// notice in its window for when it finds no audio device.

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

// JUCE's own lookup of the app's window; null once the window has gone.
juce::StandalonePluginHolder* holder()
{
    return juce::StandalonePluginHolder::getInstance();
}

void addNoDeviceNotice()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        if (auto* window = dynamic_cast<juce::StandaloneFilterWindow*> (desktop.getComponent (i)))
        {
            NoDeviceNotice::addTo (
                *window,
                [] { return holder() == nullptr || holder()->deviceManager.getCurrentAudioDevice() != nullptr; },
                [] { if (auto* h = holder()) h->showAudioSettingsDialog(); });
            return;
        }
    }
}

juce::JUCEApplicationBase* createApplication()
{
    // JUCE's app makes its window, and opens the audio device, in its initialise(), before
    // the message loop starts; the notice joins the window on the loop's first turn.
    juce::MessageManager::callAsync (addNoDeviceNotice);
    return juce_CreateApplication();
}
} // namespace

int main (int argc, char* argv[])
{
    if (! windowSystemAvailable())
    {
        std::cerr << "VANTORELLE: no display to open a window on (is DISPLAY set?)" << std::endl;
        return 1;
    }

    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
