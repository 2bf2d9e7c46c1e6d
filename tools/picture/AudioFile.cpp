/*
 * Turns an input path into a SignalSource that yields float sample blocks. openAudioFile rejects
 * missing paths and folders and copies a stream into a temporary file. It then tries the WAV and
 * AIFF readers, falling back to having ffmpeg decode into a temporary WAV. Finally it checks
 * channels, length and rate, trims a cut-short length, and hands the reader and whichever
 * temporary file it reads to a FileSource, which keeps that file alive as long as the reader.
 */
#include "AudioFile.h"

#include "Platform.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
/** The smallest header a WAV or AIFF file can have before its samples. */
constexpr juce::int64 smallestHeaderBytes = 44;

// Plays a reader from a seekable position; past the available samples each block is silence, and
// the position still advances by whole blocks.
class FileSource : public SignalSource
{
public:
    FileSource (std::unique_ptr<juce::TemporaryFile> decodedFile, std::unique_ptr<juce::AudioFormatReader> readerToUse, juce::int64 samples)
        : decoded (std::move (decodedFile)), reader (std::move (readerToUse)), available (samples) {}

    double sampleRate() const override { return reader->sampleRate; }
    std::optional<juce::int64> length() const override { return available; }
    void seek (juce::int64 sample) override { position = sample; }

    void render (juce::AudioBuffer<float>& block) override
    {
        block.clear();
        // The count is cut to what remains: with 1000 available, position 900 and a 512-sample
        // block, 100 are read and the rest stays cleared; a position at or past the end gives 0.
        const auto n = (int) juce::jlimit<juce::int64> (0, block.getNumSamples(), available - position);
        if (n > 0)
            reader->read (&block, 0, n, position, true, true);
        position += block.getNumSamples();
    }

private:
    std::unique_ptr<juce::TemporaryFile> decoded; // a decoded or copied file: outlives the reader that reads it
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::int64 available;
    juce::int64 position = 0;
};

// Each format gets a fresh stream; the true argument lets a format that cannot read it delete it,
// while one that can takes ownership.
std::unique_ptr<juce::AudioFormatReader> readerFor (const juce::File& file)
{
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    for (juce::AudioFormat* format : std::initializer_list<juce::AudioFormat*> { &wav, &aiff })
        if (auto* reader = format->createReaderFor (file.createInputStream().release(), true))
            return std::unique_ptr<juce::AudioFormatReader> (reader);
    return nullptr;
}

/** Has ffmpeg decode the first audio stream of `file` into a temporary WAV file. */
std::unique_ptr<juce::TemporaryFile> decodeWithFfmpeg (const juce::File& file, const juce::String& named, juce::String& error)
{
    const auto ffmpeg = platform::findOnPath ("ffmpeg");
    if (ffmpeg == juce::File())
    {
        error = named + "is not a WAV or AIFF file, and other formats need the ffmpeg program, which is not on PATH "
                        "(on Debian: apt install ffmpeg)";
        return nullptr;
    }

    auto decoded = std::make_unique<juce::TemporaryFile> (".wav");
    const juce::TemporaryFile log (".log");
    platform::ChildProgram decoder;
    // Only the first audio stream is mapped, written as 32-bit float PCM with an RF64 header when
    // plain WAV would be too large; ffmpeg's errors go to the log file.
    if (! decoder.start (ffmpeg,
                         { "-hide_banner", "-nostdin", "-loglevel", "error", "-i", file.getFullPathName(), "-map", "0:a:0",
                           "-c:a", "pcm_f32le", "-rf64", "auto", "-f", "wav", "-y", decoded->getFile().getFullPathName() },
                         false, log.getFile(), error))
        return nullptr;

    if (decoder.finish() != 0)
    {
        const auto said = juce::StringArray::fromLines (log.getFile().loadFileAsString().trim());
        // Only the log's last line is quoted, and nothing is added when the log is empty.
        error = named + "cannot be read as audio" + (said.isEmpty() || said[said.size() - 1].isEmpty() ? juce::String() : " (ffmpeg: " + said[said.size() - 1] + ")");
        return nullptr;
    }
    return decoded;
}
} // namespace

std::unique_ptr<SignalSource> openAudioFile (const juce::File& file, juce::StringArray& notes, juce::String& error)
{
    const auto named = "--input " + file.getFullPathName() + ": ";

    if (! file.exists())
    {
        error = named + "no such file";
        return nullptr;
    }
    if (file.isDirectory())
    {
        error = named + "is a folder";
        return nullptr;
    }

    // A pipe, standard input or a process substitution can be read only once, and the
    // readers below each open the file afresh: it is read once, whole, into a file first.
    std::unique_ptr<juce::TemporaryFile> copied;
    auto readable = file;
    if (platform::isStream (file))
    {
        copied = std::make_unique<juce::TemporaryFile> (".audio");
        if (! copied->getFile().create().wasOk() || ! platform::copyStream (file, copied->getFile(), error))
        {
            error = named + (error.isEmpty() ? "cannot be copied to a temporary file" : error);
            return nullptr;
        }
        readable = copied->getFile();
    }
    else if (juce::FileInputStream stream (file); stream.failedToOpen())
    {
        error = named + "cannot be opened (" + stream.getStatus().getErrorMessage() + ")";
        return nullptr;
    }

    std::unique_ptr<juce::TemporaryFile> decoded;
    auto reader = readerFor (readable);
    // Only a directly read file is checked below for being cut short; ffmpeg's output is taken at
    // the length its header gives.
    const auto readDirectly = reader != nullptr;
    if (! readDirectly)
    {
        decoded = decodeWithFfmpeg (readable, named, error);
        if (decoded == nullptr)
            return nullptr;
        // A null reader here falls into the no-audio error below.
        reader = readerFor (decoded->getFile());
    }

    if (reader == nullptr || reader->numChannels < 1 || reader->lengthInSamples <= 0)
    {
        error = named + "holds no audio";
        return nullptr;
    }
    // Written as a negated range so that a NaN rate fails too.
    if (! (reader->sampleRate >= 1000.0 && reader->sampleRate <= 384000.0))
    {
        error = named + "has a sample rate of " + juce::String (reader->sampleRate) + " Hz, outside 1000 to 384000";
        return nullptr;
    }

    auto samples = reader->lengthInSamples;

    // JUCE reads the samples a cut-short file lacks as silence; play what is there instead.
    const auto bytesPerFrame = (juce::int64) reader->numChannels * (juce::int64) std::max (1u, reader->bitsPerSample / 8);
    if (readDirectly && readable.getSize() < smallestHeaderBytes + samples * bytesPerFrame)
    {
        // Stereo 16-bit gives 4 bytes a frame; a header of 48000 frames needs 192044 bytes, so a
        // 96044-byte file gives (96044 - 44) / 4 = 24000 frames.
        const auto present = std::max<juce::int64> (0, (readable.getSize() - smallestHeaderBytes) / bytesPerFrame);
        notes.add ("note: " + file.getFileName() + " is cut short: its header gives " + juce::String ((double) samples / reader->sampleRate, 2)
                   + " s, the file holds about " + juce::String ((double) present / reader->sampleRate, 2) + " s; playing that");
        samples = present;
        if (samples <= 0)
        {
            error = named + "is cut short before its first sample";
            return nullptr;
        }
    }

    if (reader->numChannels > 2)
        notes.add ("note: " + file.getFileName() + " has " + juce::String (reader->numChannels)
                   + " channels; the picture shows the first two");

    // When ffmpeg was used the reader reads the decoded WAV, so that is kept and the copy is
    // deleted on return; otherwise the copy, or null for an ordinary file, is kept.
    return std::make_unique<FileSource> (decoded != nullptr ? std::move (decoded) : std::move (copied), std::move (reader), samples);
}
