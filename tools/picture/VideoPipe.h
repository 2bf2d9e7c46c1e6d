#pragma once

#include "Bt709Frame.h"
#include "OutputFile.h"
#include "PictureOptions.h"
#include "Platform.h"

#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>

/** A video file made by the ffmpeg program: frames are converted here to BT.709 yuv420p
    and piped to it raw, and it encodes them as H.264, tagged BT.709 in limited range,
    with the audio of a WAV file as AAC, into a temporary file that is renamed into place
    when it has finished.

    Frames go through two buffers: while a thread of its own writes one into the pipe
    (and waits whenever the encoder is busy), the caller renders and converts the next. */
class VideoPipe
{
public:
    VideoPipe (juce::File target, juce::File input, Quality quality);
    ~VideoPipe();

    /** Checks that ffmpeg is there and the target may be written, without starting. */
    bool check (juce::String& error);

    /** Starts ffmpeg for frames of `width` × `height` (both even) at `framesPerSecond`. */
    bool start (int width, int height, int framesPerSecond, const juce::File& audio, juce::String& error);

    /** Sends one frame, the size given to start(): `picture` over `background` at `at`.
        Only the picture's area differs from the frame before, unless `backgroundVersion`
        differs from the one that frame was sent with. */
    bool write (const juce::Image& background, const juce::Image& picture, juce::Point<int> at, int backgroundVersion,
                juce::String& error);

    /** Waits for ffmpeg to finish and moves the video into place. */
    bool finish (juce::String& error);

private:
    struct Slot
    {
        std::unique_ptr<Bt709Frame> frame;
        int backgroundVersion = -1; // none converted yet
    };

    void writeFrames();
    void stopWriting();
    juce::String lastWordOfFfmpeg() const;
    juce::String stoppedError() const;

    juce::File target, input, ffmpeg;
    Quality quality;
    output::PendingFile pending;
    juce::TemporaryFile log { ".log" };
    platform::ChildProgram encoder;

    std::array<Slot, 2> slots;
    int nextToFill = 0, nextToSend = 0;
    std::mutex lock;
    std::condition_variable changed;
    int queued = 0;             // slots filled and not yet written
    bool closing = false, pipeFailed = false;
    std::thread writer;
};
