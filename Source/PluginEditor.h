#pragma once

#include "tube/Tube.h"

#include <juce_audio_processors/juce_audio_processors.h>

class VantorelleProcessor;

/** The plug-in's window. Until the front panel is built it shows the picture tube
    alone, at its design size. */
class VantorelleEditor : public juce::AudioProcessorEditor
{
public:
    explicit VantorelleEditor (VantorelleProcessor& owner);

    void resized() override;

private:
    Tube tube;
};
