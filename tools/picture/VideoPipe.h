#pragma once

#include "OutputFile.h"
#include "Platform.h"

/** A video file made by the ffmpeg program: frames are piped to it raw, and it encodes
    them as H.264 (yuv420p) with the audio of a WAV file as AAC, into a temporary file
    that is renamed into place when it has finished. */
class VideoPipe
{
public:
    VideoPipe (juce::File target, juce::File input);

    /** Checks that ffmpeg is there and the target may be written, without starting. */
    bool check (juce::String& error);

    /** Starts ffmpeg for frames of `width` × `height` (both even) at `framesPerSecond`. */
    bool start (int width, int height, int framesPerSecond, const juce::File& audio, juce::String& error);

    /** Sends one frame, the size given to start(). */
    bool write (const juce::Image& frame, juce::String& error);

    /** Waits for ffmpeg to finish and moves the video into place. */
    bool finish (juce::String& error);

private:
    juce::String lastWordOfFfmpeg() const;

    juce::File target, input, ffmpeg;
    output::PendingFile pending;
    juce::TemporaryFile log { ".log" };
    platform::ChildProgram encoder;
};
