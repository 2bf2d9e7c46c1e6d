#include "PictureRun.h"

#include "AudioFile.h"
#include "FrameComposer.h"
#include "FrameFolder.h"
#include "OutputFile.h"
#include "Platform.h"
#include "audio/PluginProcessor.h"
#include "Progress.h"
#include "SignalSource.h"
#include "VideoPipe.h"
#include "tube/Tube.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
constexpr int tubeWidth = 644;
constexpr int tubeHeight = 483;
constexpr int blockSize = 512;
constexpr double tickSeconds = 1.0 / PictureOptions::tubeFramesPerSecond;
// Run before the first frame with --no-intro: the switch-on takes 0.9 s and its banner 2.2 s.
constexpr int introTicks = 150;
// Counts of ticks and frames are taken as if a time of n ticks less a rounding error were n.
constexpr double roundingAllowance = 1.0e-9;

void setPlain (VantorelleProcessor& processor, const ParameterChange& change)
{
    auto* parameter = processor.parameters.getParameter (change.id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (change.plainValue));
}

/** The tick whose picture output frame `number` (from 1) shows: the last one at or before
    the frame's moment, so that a frame shows the same picture at any frame rate. */
juce::int64 tickOfFrame (juce::int64 number, double framesPerSecond)
{
    return (juce::int64) std::floor ((double) number * PictureOptions::tubeFramesPerSecond / framesPerSecond + roundingAllowance);
}

/** The stretch of audio the run plays, worked out from the options and the source. */
struct Stretch
{
    juce::int64 startSample = 0;
    double seconds = 0.0;
};

std::optional<Stretch> stretchFor (const PictureOptions& options, const SignalSource& source, juce::StringArray& notes,
                                   juce::String& error)
{
    const auto rate = source.sampleRate();
    Stretch stretch { (juce::int64) std::floor (options.start * rate), options.seconds.value_or (2.0) };

    if (const auto length = source.length())
    {
        const auto fileSeconds = (double) *length / rate;
        const auto name = options.input.getFileName();
        if (stretch.startSample >= *length)
        {
            error = "--start " + juce::String (options.start) + ": " + name + " is only " + juce::String (fileSeconds, 2) + " s long";
            return std::nullopt;
        }

        const auto rest = fileSeconds - options.start;
        stretch.seconds = options.seconds.value_or (rest);
        if (stretch.seconds > rest + tickSeconds)
        {
            notes.add ("note: " + name + " ends " + juce::String (fileSeconds, 2) + " s in; the run stops there, after "
                       + juce::String (rest, 2) + " s");
            stretch.seconds = rest;
        }
    }
    return stretch;
}

/** One line naming the first --set or --readout that comes after the run has ended,
    which would otherwise be dropped without a word; empty when there is none. */
juce::String changeAfterTheEnd (const PictureOptions& options, double runSeconds)
{
    const auto ends = ": comes after the run ends, " + juce::String (runSeconds, 2) + " s in";
    for (const auto& change : options.changes)
        if (change.seconds > runSeconds + roundingAllowance)
            return change.given + ends;
    for (const auto& readout : options.readouts)
        if (readout.seconds > runSeconds + roundingAllowance)
            return readout.given + ends;
    return {};
}

/** Writes `seconds` of the source from `startSample` to a WAV file, for the video's sound. */
bool writeAudio (SignalSource& source, juce::int64 startSample, double seconds, const juce::File& file, juce::String& error)
{
    juce::WavAudioFormat wav;
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    std::unique_ptr<juce::AudioFormatWriter> writer;
    if (! stream->failedToOpen())
        writer.reset (wav.createWriterFor (stream.get(), source.sampleRate(), 2, 24, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot write the sound for the video to " + file.getFullPathName();
        return false;
    }
    stream.release(); // the writer owns it now

    source.seek (startSample);
    juce::AudioBuffer<float> block (2, blockSize);
    for (auto left = (juce::int64) std::llround (seconds * source.sampleRate()); left > 0 && platform::stopRequested() == 0; left -= blockSize)
    {
        block.setSize (2, (int) std::min<juce::int64> (blockSize, left), false, false, true);
        source.render (block);
        if (! writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples()))
        {
            error = "cannot write the sound for the video to " + file.getFullPathName();
            return false;
        }
    }
    return platform::stopRequested() == 0;
}

/** Feeds the processor the audio up to a moment of the run, in host-sized blocks;
    before the audio's start (during a pre-roll) that is silence. */
class AudioFeed
{
public:
    AudioFeed (SignalSource& sourceToUse, VantorelleProcessor& processorToFeed, juce::int64 firstSample)
        : source (sourceToUse), processor (processorToFeed), fed (firstSample)
    {
        source.seek (std::max<juce::int64> (0, fed));
    }

    void feedUpTo (juce::int64 due)
    {
        while (fed < due)
        {
            auto n = (int) std::min<juce::int64> (blockSize, due - fed);
            if (fed < 0)
                n = (int) std::min<juce::int64> (n, -fed);
            block.setSize (2, n, false, false, true);
            if (fed < 0)
                block.clear();
            else
                source.render (block);
            processor.processBlock (block, midi);
            fed += n;
        }
    }

private:
    SignalSource& source;
    VantorelleProcessor& processor;
    juce::int64 fed;
    juce::AudioBuffer<float> block { 2, blockSize };
    juce::MidiBuffer midi;
};
} // namespace

RunResult runPicture (const PictureOptions& options, juce::String& error)
{
    const auto failed = [] { return platform::stopRequested() != 0 ? RunResult::stopped : RunResult::failed; };

    juce::StringArray notes;
    auto source = options.input == juce::File()
                      ? SignalSource::generated (options.signal, options.frequency, options.level, options.sampleRate)
                      : openAudioFile (options.input, notes, error);
    if (source == nullptr)
        return failed();

    const auto stretch = stretchFor (options, *source, notes, error);
    if (! stretch)
        return RunResult::wrongCommandLine;
    if (error = changeAfterTheEnd (options, stretch->seconds); error.isNotEmpty())
        return RunResult::wrongCommandLine;

    // Every output is checked before the work begins.
    if (options.out != juce::File())
        if (error = output::problemWithTarget ("--out", options.out, options.input); error.isNotEmpty())
            return RunResult::failed;

    std::unique_ptr<FrameFolder> folder;
    if (options.outDir != juce::File())
    {
        folder = std::make_unique<FrameFolder> (options.outDir, options.input);
        if (! folder->prepare (notes, error))
            return RunResult::failed;
    }

    std::unique_ptr<VideoPipe> video;
    if (options.video != juce::File())
    {
        video = std::make_unique<VideoPipe> (options.video, options.input, options.quality);
        if (! video->check (error))
            return RunResult::failed;
    }

    if (! options.quiet)
        for (const auto& note : notes)
            std::cerr << "vantorelle-picture: " << note << "\n";

    const auto writesFrames = folder != nullptr || video != nullptr;
    const auto frames = writesFrames ? std::max<juce::int64> (1, (juce::int64) std::ceil (stretch->seconds * options.framesPerSecond - roundingAllowance)) : 0;
    const auto ticks = std::max ({ (juce::int64) 1,
                                   (juce::int64) std::ceil (stretch->seconds * PictureOptions::tubeFramesPerSecond - roundingAllowance),
                                   writesFrames ? tickOfFrame (frames, options.framesPerSecond) : 0 });
    const auto firstTick = options.intro ? 1 : 1 - introTicks;

    auto processor = std::make_unique<VantorelleProcessor>();
    const auto rate = source->sampleRate();
    processor->prepareToPlay (rate, blockSize);

    // Starting values first: the tube reads power and channel when it is created.
    auto changes = options.changes;
    std::stable_sort (changes.begin(), changes.end(), [] (const auto& a, const auto& b) { return a.seconds < b.seconds; });
    size_t nextChange = 0;
    while (nextChange < changes.size() && changes[nextChange].seconds <= 0.0)
        setPlain (*processor, changes[nextChange++]);

    auto readouts = options.readouts;
    std::stable_sort (readouts.begin(), readouts.end(), [] (const auto& a, const auto& b) { return a.seconds < b.seconds; });
    size_t nextReadout = 0;

    double nowMs = 0.0;
    Tube tube (*processor, [&nowMs] { return nowMs; });
    tube.setSize (tubeWidth, tubeHeight);
    if (options.seed)
        tube.setNoiseSeed (*options.seed);

    FrameComposer composer (options, *processor, tube);

    juce::TemporaryFile sound (".wav");
    if (video != nullptr
        && (! writeAudio (*source, stretch->startSample, (double) frames / options.framesPerSecond, sound.getFile(), error)
            || ! video->start (composer.width(), composer.height(), (int) options.framesPerSecond, sound.getFile(), error)))
        return failed();

    // The audio up to tick n of the run, counted in whole samples so that a run that
    // starts later in the audio feeds the processor the same blocks at the same ticks.
    const auto samplesAtTick = [&] (juce::int64 tick) { return stretch->startSample + (juce::int64) std::floor ((double) tick * rate / PictureOptions::tubeFramesPerSecond); };

    AudioFeed feed (*source, *processor, samplesAtTick (firstTick - 1));
    Progress progress ((double) ticks * tickSeconds, options.quiet);
    juce::int64 nextFrame = 1;

    for (auto tick = (juce::int64) firstTick; tick <= ticks; ++tick)
    {
        if (platform::stopRequested() != 0)
            return RunResult::stopped;

        const auto seconds = (double) tick / PictureOptions::tubeFramesPerSecond;
        feed.feedUpTo (samplesAtTick (tick));

        while (nextChange < changes.size() && changes[nextChange].seconds <= seconds)
            setPlain (*processor, changes[nextChange++]);

        while (nextReadout < readouts.size() && readouts[nextReadout].seconds <= seconds)
            tube.showReadout (readouts[nextReadout++].text);

        nowMs = (double) (tick - firstTick + 1) / PictureOptions::tubeFramesPerSecond * 1000.0;
        tube.tickAt (nowMs);

        for (; nextFrame <= frames && tickOfFrame (nextFrame, options.framesPerSecond) == tick; ++nextFrame)
        {
            const auto toFolder = folder != nullptr && nextFrame % options.every == 0;
            if (! toFolder && video == nullptr)
                continue;

            // A video takes the tube's picture and what is around it apart, and needs no
            // frame put together.
            if (toFolder && ! folder->write (composer.compose(), (int) nextFrame, error))
                return failed();
            if (! toFolder)
                composer.prepare();
            if (video != nullptr
                && ! video->write (composer.background(), composer.tubePicture(), composer.tubePosition(), composer.backgroundVersion(), error))
                return failed();
        }

        if (tick > 0)
            progress.update (seconds);
    }

    if (video != nullptr && ! video->finish (error))
        return failed();
    if (folder != nullptr)
        folder->removeEarlierFrames();
    if (options.out != juce::File() && ! output::writePng (composer.compose(), "--out", options.out, options.input, error))
        return failed();

    progress.finish();
    return RunResult::done;
}
