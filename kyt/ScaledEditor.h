#pragma once

#include "HostWindows.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kyt
{
/** Editor base for plug-ins that lay out their whole interface once, in one fixed-size
    design component (the content), and show it at any zoom from 0.6x to 1.6x.

    The content keeps working in design coordinates at every size: the editor scales it
    with a transform by the window's width, keeps the window at the design's aspect ratio,
    lets both the user (through a corner resizer) and the host resize it, and remembers
    the zoom per product key in the shared settings file. A product opens at 0.9x until
    a zoom has been stored for it.

    In plug-in formats whose wrapper fills the window black behind the editor, the editor
    is opaque and paints that black itself, only where the content leaves pixels bare. */
class ScaledEditor : public juce::AudioProcessorEditor
{
public:
    /** The content must already have its design size, and must outlive the editor: the
        editor shows it but does not own it. */
    ScaledEditor (juce::AudioProcessor& processor, juce::Component& content, juce::String settingsKey);

    ~ScaledEditor() override;

    void resized() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;

private:
    juce::Component& designContent;
    juce::String settingsKey;
    const double minZoom = 0.6;
    const double maxZoom = 1.6;
    int designWidth = 1;
    int designHeight = 1;
    juce::ComponentBoundsConstrainer constrainer;
    hostwindows::KeepClickable keepClickable;
    hostwindows::HandleEventsAlreadyRead handleEventsAlreadyRead { *this };
    hostwindows::SendFramesPromptly sendFramesPromptly;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaledEditor)
};
} // namespace kyt
