#include "VideoPipe.h"

namespace
{
constexpr auto option = "--video";
}

VideoPipe::VideoPipe (juce::File targetFile, juce::File inputFile)
    : target (std::move (targetFile)), input (std::move (inputFile)), pending (option, target, input)
{
}

bool VideoPipe::check (juce::String& error)
{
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

    if (! check (error) || ! pending.create (error))
        return false;

    // A JUCE ARGB image is stored as B, G, R, A bytes on little-endian machines.
    juce::StringArray arguments { "-hide_banner", "-loglevel", "error",
                                  "-f", "rawvideo", "-pix_fmt", "bgra",
                                  "-video_size", juce::String (width) + "x" + juce::String (height),
                                  "-framerate", juce::String (framesPerSecond), "-i", "pipe:0",
                                  "-i", audio.getFullPathName(),
                                  "-map", "0:v:0", "-map", "1:a:0",
                                  "-c:v", "libx264", "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p",
                                  "-c:a", "aac", "-b:a", "192k" };
    if (target.hasFileExtension ("mp4;mov"))
        arguments.addArray ({ "-movflags", "+faststart" }); // playable while it downloads
    arguments.addArray ({ "-y", pending.temporary().getFullPathName() });

    return encoder.start (ffmpeg, arguments, true, log.getFile(), error);
}

juce::String VideoPipe::lastWordOfFfmpeg() const
{
    const auto lines = juce::StringArray::fromLines (log.getFile().loadFileAsString().trim());
    return lines.isEmpty() || lines[lines.size() - 1].isEmpty() ? juce::String() : " (ffmpeg: " + lines[lines.size() - 1] + ")";
}

bool VideoPipe::write (const juce::Image& frame, juce::String& error)
{
    const juce::Image::BitmapData pixels (frame, juce::Image::BitmapData::readOnly);
    jassert (pixels.pixelStride == 4 && pixels.lineStride == pixels.width * 4);

    if (! encoder.write (pixels.data, (size_t) pixels.lineStride * (size_t) pixels.height))
    {
        encoder.finish();
        error = juce::String (option) + " " + target.getFullPathName() + ": ffmpeg stopped" + lastWordOfFfmpeg();
        return false;
    }
    return true;
}

bool VideoPipe::finish (juce::String& error)
{
    if (encoder.finish() != 0)
    {
        error = juce::String (option) + " " + target.getFullPathName() + ": ffmpeg failed" + lastWordOfFfmpeg();
        return false;
    }
    return pending.moveIntoPlace (error);
}
