/*
 * Turns rendered frames into a video by piping raw yuv420p frames to an ffmpeg child that also
 * reads the audio file, encodes with x264 and AAC, and writes a temporary file that finish moves
 * onto the target only after ffmpeg exits with 0. The render thread calls write, which converts a
 * frame into the next slot of a ring and queues it; a writer thread started by start sends queued
 * slots down the pipe in the same order. The counter queued and the flags pipeFailed and closing
 * are shared under one mutex and condition variable. Calls go start, write repeatedly, then
 * finish.
 */
#include "VideoPipe.h"

namespace
{
constexpr auto option = "--video";

/** x264's settings for each quality: its preset (how hard it looks for a good encoding)
    and its constant rate factor (how much detail it may give up). */
juce::StringArray encoderSettings (Quality quality)
{
    switch (quality)
    {
        case Quality::draft: return { "-preset", "ultrafast", "-crf", "23" };
        case Quality::high: return { "-preset", "slow", "-crf", "16" };
        case Quality::standard: break;
    }
    // Standard falls through to veryfast at CRF 20; a lower CRF keeps more detail.
    return { "-preset", "veryfast", "-crf", "20" };
}

// The frames' colour as the tool converts it: players then need not guess, and HD
// players would guess BT.709 anyway.
const juce::StringArray colourTags { "-color_range", "tv", "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709" };
} // namespace

VideoPipe::VideoPipe (juce::File targetFile, juce::File inputFile, Quality qualityToUse)
    : target (std::move (targetFile)), input (std::move (inputFile)), quality (qualityToUse), pending (option, target, input)
{
}

VideoPipe::~VideoPipe()
{
    stopWriting();
}

bool VideoPipe::check (juce::String& error)
{
    // ffmpeg is looked up on every check and kept for start; a null File means it was not found.
    ffmpeg = platform::findOnPath ("ffmpeg");
    if (ffmpeg == juce::File())
    {
        error = "--video needs the ffmpeg program, which is not on PATH (on Debian: apt install ffmpeg)";
        return false;
    }

    error = output::problemWithTarget (option, target, input);
    return error.isEmpty();
}

bool VideoPipe::start (int width, int height, int framesPerSecond, const juce::File& audio, juce::String& error)
{
    jassert (width % 2 == 0 && height % 2 == 0); // yuv420p halves both

    // check runs again here so start needs no prior check; pending.create must succeed before
    // ffmpeg is spawned.
    if (! check (error) || ! pending.create (error))
        return false;

    for (auto& slot : slots)
        slot.frame = std::make_unique<Bt709Frame> (width, height);

    // ffmpeg applies options to the next input, so these describe the pipe: raw yuv420p frames of
    // this size and rate with these colour tags; the same tags after the codec settings mark the
    // output.
    juce::StringArray arguments { "-hide_banner", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "yuv420p" };
    arguments.addArray (colourTags);
    // The maps take video only from the pipe and the first audio stream of the file, so any video
    // in the audio file is ignored.
    arguments.addArray ({ "-video_size", juce::String (width) + "x" + juce::String (height),
                          "-framerate", juce::String (framesPerSecond), "-i", "pipe:0",
                          "-i", audio.getFullPathName(),
                          "-map", "0:v:0", "-map", "1:a:0",
                          "-c:v", "libx264", "-pix_fmt", "yuv420p" });
    arguments.addArray (encoderSettings (quality));
    arguments.addArray (colourTags);
    arguments.addArray ({ "-c:a", "aac", "-b:a", "192k" });
    if (target.hasFileExtension ("mp4;mov"))
        arguments.addArray ({ "-movflags", "+faststart" }); // playable while it downloads
    // -y keeps ffmpeg from stopping to ask about overwriting the temporary file.
    arguments.addArray ({ "-y", pending.temporary().getFullPathName() });

    if (! encoder.start (ffmpeg, arguments, true, log.getFile(), error))
        return false;

    // The writer thread starts only once ffmpeg is running, so writeFrames always has a pipe to
    // write to.
    writer = std::thread ([this] { writeFrames(); });
    return true;
}

juce::String VideoPipe::lastWordOfFfmpeg() const
{
    const auto lines = juce::StringArray::fromLines (log.getFile().loadFileAsString().trim());
    // The last line of ffmpeg's error log supplies the reason; an empty log adds nothing.
    return lines.isEmpty() || lines[lines.size() - 1].isEmpty() ? juce::String() : " (ffmpeg: " + lines[lines.size() - 1] + ")";
}

juce::String VideoPipe::stoppedError() const
{
    return juce::String (option) + " " + target.getFullPathName() + ": ffmpeg stopped" + lastWordOfFfmpeg();
}

bool VideoPipe::write (const juce::Image& background, const juce::Image& picture, juce::Point<int> at, int backgroundVersion,
                       juce::String& error)
{
    // nextToFill is used only by this thread and nextToSend only by the writer; queued, under the
    // lock, tells each which slots are free.
    auto& slot = slots[(size_t) nextToFill];
    {
        std::unique_lock<std::mutex> guard (lock);
        // Blocks while every slot is queued, so rendering runs at most a ring's length ahead of
        // the pipe; a failed pipe wakes it with the error instead.
        changed.wait (guard, [this] { return queued < (int) slots.size() || pipeFailed; });
        if (pipeFailed)
        {
            error = stoppedError();
            return false;
        }
    }

    // The slot last held the frame before the previous one: when the background has not
    // been redrawn since, only the picture's area differs.
    slot.frame->convert (background, picture, at, slot.backgroundVersion != backgroundVersion);
    slot.backgroundVersion = backgroundVersion;

    {
        const std::lock_guard<std::mutex> guard (lock);
        ++queued;
    }
    changed.notify_all();
    // Slots are filled and sent in the same ring order.
    nextToFill = (nextToFill + 1) % (int) slots.size();
    return true;
}

void VideoPipe::writeFrames()
{
    for (;;)
    {
        {
            std::unique_lock<std::mutex> guard (lock);
            changed.wait (guard, [this] { return queued > 0 || closing; });
            // Closing with frames still queued lets them drain first; only an empty queue or a
            // stop request ends the thread.
            if (queued == 0 || platform::stopRequested() != 0)
                return;
        }

        const auto& frame = *slots[(size_t) nextToSend].frame;
        // The write runs outside the lock so the render thread can fill other slots meanwhile;
        // this slot is not refilled until queued drops.
        const auto written = encoder.write (frame.data(), frame.size());
        nextToSend = (nextToSend + 1) % (int) slots.size();

        {
            const std::lock_guard<std::mutex> guard (lock);
            --queued;
            // pipeFailed stays set once set; write then reports the error and this thread returns.
            pipeFailed = pipeFailed || ! written;
        }
        changed.notify_all();
        if (! written)
            return;
    }
}

void VideoPipe::stopWriting()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Set under the lock so the writer cannot miss the wakeup; the join waits until queued
        // frames are sent or sending fails.
        closing = true;
    }
    changed.notify_all();
    if (writer.joinable())
        writer.join();
}

bool VideoPipe::finish (juce::String& error)
{
    stopWriting(); // after the frames still queued
    // After a failed pipe ffmpeg is still waited for, but its exit code is ignored and the
    // temporary file is not moved into place.
    if (pipeFailed)
    {
        encoder.finish();
        error = stoppedError();
        return false;
    }

    // Closing the pipe lets ffmpeg see the end of input and finish the file; only exit code 0
    // moves it onto the target.
    if (encoder.finish() != 0)
    {
        error = juce::String (option) + " " + target.getFullPathName() + ": ffmpeg failed" + lastWordOfFfmpeg();
        return false;
    }
    return pending.moveIntoPlace (error);
}
