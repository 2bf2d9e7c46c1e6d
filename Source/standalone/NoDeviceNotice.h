#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A "No audio device..." button in the title bar of the standalone app's window, beside
    JUCE's Options button, shown while the app has no audio device open (no sound card,
    no JACK server, a sound card another program holds), where JUCE's audio settings only
    say "<< none >>". Clicking it explains what to do and offers the audio settings. Each
    time the app is left without a device, a one-line hint also goes to standard error.

    It asks about the device twice a second rather than listening to JUCE's device
    manager: the standalone window destroys its device manager before its children hear
    that the window goes, so a listener could not sign off safely. It adds itself to the
    window and deletes itself when the window goes. */
class NoDeviceNotice : public juce::TextButton,
                       private juce::Timer,
                       private juce::ComponentListener
{
public:
    static constexpr const char* buttonText = "No audio device...";
    static constexpr const char* explanationTitle = "No audio device";

    /** Shows the notice in `window` whenever `hasDevice` says the app has no audio device
        open; its explanation's button calls `showSettings`. Both are called on the
        message thread while the window exists. */
    static NoDeviceNotice& addTo (juce::DocumentWindow& window,
                                  std::function<bool()> hasDevice,
                                  std::function<void()> showSettings);

    ~NoDeviceNotice() override;

    /** The line that goes to standard error. */
    static juce::String hint();

    /** What clicking the notice shows. */
    static juce::String explanation();

    /** Looks at the device now rather than at the next poll. */
    void update();

private:
    NoDeviceNotice (juce::DocumentWindow& window,
                    std::function<bool()> hasDevice,
                    std::function<void()> showSettings);

    void place();
    void explain();

    void timerCallback() override { update(); }
    void componentMovedOrResized (juce::Component&, bool, bool) override { place(); }
    void componentBeingDeleted (juce::Component&) override;

    juce::DocumentWindow& window;
    std::function<bool()> hasDevice;
    std::function<void()> showSettings;
    bool hintPrinted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoDeviceNotice)
};
