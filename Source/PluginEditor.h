#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VantorelleProcessor;

/** The plug-in's window. Until the picture and front panel exist it shows the host's
    generic parameter controls. */
class VantorelleEditor : public juce::GenericAudioProcessorEditor
{
public:
    explicit VantorelleEditor (VantorelleProcessor& owner);
};
