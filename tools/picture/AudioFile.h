#pragma once

#include "SignalSource.h"

/** Opens an audio file as a signal: WAV and AIFF directly, any other format by having
    the ffmpeg program decode it to a temporary WAV file first. Only the first two
    channels are read (a mono file plays on both).

    Returns null, with `error` filled on one line naming the file, when it cannot be
    read. A file cut short of the length its header gives is played as far as it goes,
    with a line in `notes` saying so. */
std::unique_ptr<SignalSource> openAudioFile (const juce::File& file, juce::StringArray& notes, juce::String& error);
