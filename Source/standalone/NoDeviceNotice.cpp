/*
 * A button in the title bar that shows only while `hasDevice` reports no audio device, and
 * explains what to do when clicked. `addTo` creates it with `new` and keeps no pointer to it. The
 * window owns its lifetime: when the window is deleted, `componentBeingDeleted` deletes it. The
 * constructor makes it a direct child of the window and listens to the window, so that each move
 * or resize runs `place`. A 500 ms timer runs `update`, which shows or hides it. Clicking it opens
 * an alert whose first button runs `showSettings`.
 */
#include "NoDeviceNotice.h"

#include <iostream>

namespace
{
const auto amber = juce::Colour (0xffe39a3b); // the wordmark's amber, so it reads as the app's own
constexpr int gap = 6;
} // namespace

NoDeviceNotice& NoDeviceNotice::addTo (juce::DocumentWindow& window,
                                       std::function<bool()> hasDevice,
                                       std::function<void()> showSettings)
{
    // The returned reference stays valid until the window is deleted, since this object deletes
    // itself then.
    return *new NoDeviceNotice (window, std::move (hasDevice), std::move (showSettings));
}

NoDeviceNotice::NoDeviceNotice (juce::DocumentWindow& w,
                                std::function<bool()> has,
                                std::function<void()> settings)
    : juce::TextButton (buttonText),
      window (w),
      hasDevice (std::move (has)),
      showSettings (std::move (settings))
{
    setColour (juce::TextButton::buttonColourId, amber);
    setColour (juce::TextButton::buttonOnColourId, amber);
    setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    onClick = [this] { explain(); };

    // A child of the window itself, as JUCE's Options button is: ResizableWindow's own
    // addChildComponent would ask for it to go into the content component instead.
    window.juce::Component::addChildComponent (this);
    // The listener gives two things: `place` on every move or resize of the window, and
    // self-deletion when the window goes.
    window.addComponentListener (this);
    // Placed and checked at once rather than at the first tick, so a missing device shows without
    // a half-second wait.
    place();
    update();
    startTimer (500);
}

NoDeviceNotice::~NoDeviceNotice()
{
    // This runs from `componentBeingDeleted` too, while the window can still take the removal.
    window.removeComponentListener (this);
}

void NoDeviceNotice::componentBeingDeleted (juce::Component&)
{
    delete this; // removes it from the window, which is still whole as a Component
}

juce::String NoDeviceNotice::hint()
{
    return "no audio device found. Start JACK (or PipeWire's JACK through pw-jack), or check that "
           "ALSA lists your sound card (aplay -l); then choose the device in Options > Audio/MIDI Settings.";
}

juce::String NoDeviceNotice::explanation()
{
    return "Vantorelle found no audio device to take sound from and play it to.\n\n"
           "JACK: start the JACK server (for example with QjackCtl), then choose JACK and its "
           "device in the audio settings.\n\n"
           "PipeWire: start Vantorelle through pw-jack (package pipewire-jack), then choose JACK.\n\n"
           "ALSA: check that \"aplay -l\" lists your sound card and that no other program holds it.";
}

void NoDeviceNotice::update()
{
    const bool missing = ! hasDevice();
    setVisible (missing);

    // `hintPrinted` follows `missing`, so the hint prints once per stretch without a device. For
    // example, polls reading missing, missing, present, missing print on the first and fourth.
    if (missing && ! hintPrinted)
        std::cerr << "VANTORELLE: " << hint() << std::endl;

    hintPrinted = missing;
}

void NoDeviceNotice::place()
{
    const auto bar = window.getTitleBarArea();
    // With no title-bar area there is nowhere to go, so the bounds are left as they were.
    if (bar.isEmpty())
        return;

    // Right of the buttons at the bar's left end (JUCE's Options button) ...
    auto left = bar.getX() + gap;
    // Only buttons whose centre lies in the bar's left half push the notice right.
    for (auto* child : window.getChildren())
        if (child != this && dynamic_cast<juce::Button*> (child) != nullptr
            && bar.contains (child->getBounds().getCentre()) && child->getX() < bar.getCentreX())
            left = juce::jmax (left, child->getRight() + gap);

    // ... and left of the window's title, centred in the bar as JUCE draws it.
    const auto titleWidth = juce::Font ((float) bar.getHeight() * 0.65f).getStringWidth (window.getName());
    // The right edge is where the centred title starts, less the gap. For example, a bar 800 wide
    // at x 0 with a title 200 wide gives 300 − 6 = 294.
    const auto right = bar.getX() + (bar.getWidth() - titleWidth) / 2 - gap;

    const auto height = juce::jmax (12, bar.getHeight() - 8);
    const auto wanted = getBestWidthForHeight (height);
    // The height is the bar's minus 8, but at least 12, centred in the bar: a 30-pixel bar gives
    // 22, starting 4 down. The width is clamped to the room between `left` and `right`, and never
    // below 0.
    setBounds (left, bar.getY() + (bar.getHeight() - height) / 2, juce::jmax (0, juce::jmin (wanted, right - left)), height);
}

void NoDeviceNotice::explain()
{
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle (explanationTitle)
                                      .withMessage (explanation())
                                      .withButton ("Audio/MIDI Settings...")
                                      .withButton ("Close")
                                      .withAssociatedComponent (&window),
                                  [settings = showSettings] (int result)
                                  {
                                      // Result 1 is the first button, "Audio/MIDI Settings...".
                                      // The callback holds its own copy of `showSettings` and
                                      // never touches `this`, which may be deleted before the
                                      // alert closes.
                                      if (result == 1 && settings != nullptr)
                                          settings();
                                  });
}
