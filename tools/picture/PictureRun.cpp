#include "PictureRun.h"

#include "PluginProcessor.h"
#include "SignalSource.h"
#include "tube/Tube.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
constexpr int tubeWidth = 644;
constexpr int tubeHeight = 483;
constexpr int blockSize = 512;

void setPlain (VantorelleProcessor& processor, const ParameterChange& change)
{
    auto* parameter = processor.parameters.getParameter (change.id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (change.plainValue));
}

bool writePng (const juce::Image& image, const juce::File& file, juce::String& error)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    if (stream.failedToOpen() || ! png.writeImageToStream (image, stream))
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }
    return true;
}
} // namespace

bool runPicture (const PictureOptions& options, juce::String& error)
{
    auto source = options.input == juce::File()
                      ? SignalSource::generated (options.signal, options.frequency, options.level, options.sampleRate)
                      : SignalSource::fromWavFile (options.input, error);
    if (source == nullptr)
        return false;

    auto processor = std::make_unique<VantorelleProcessor>();
    processor->prepareToPlay (source->sampleRate(), blockSize);

    // Starting values first: the tube reads power and channel when it is created.
    auto changes = options.changes;
    std::stable_sort (changes.begin(), changes.end(), [] (const auto& a, const auto& b) { return a.seconds < b.seconds; });
    size_t nextChange = 0;
    while (nextChange < changes.size() && changes[nextChange].seconds <= 0.0)
        setPlain (*processor, changes[nextChange++]);

    double nowMs = 0.0;
    Tube tube (*processor, [&nowMs] { return nowMs; });
    tube.setSize (tubeWidth, tubeHeight);
    if (options.seed)
        tube.setNoiseSeed (*options.seed);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    juce::int64 samplesFed = 0;

    const auto frames = (int) std::ceil (options.seconds * options.framesPerSecond);
    for (int frame = 1; frame <= frames; ++frame)
    {
        const auto seconds = frame / options.framesPerSecond;

        // The audio up to this moment, in host-sized blocks.
        const auto due = (juce::int64) (seconds * source->sampleRate());
        while (samplesFed < due)
        {
            const auto n = (int) std::min<juce::int64> (blockSize, due - samplesFed);
            block.setSize (2, n, false, false, true);
            source->render (block);
            processor->processBlock (block, midi);
            samplesFed += n;
        }

        while (nextChange < changes.size() && changes[nextChange].seconds <= seconds)
            setPlain (*processor, changes[nextChange++]);

        for (const auto& readout : options.readouts)
            if (readout.seconds <= seconds && readout.seconds > seconds - 1.0 / options.framesPerSecond)
                tube.showReadout (readout.text);

        nowMs = seconds * 1000.0;
        tube.tickAt (nowMs);

        if (options.every > 0 && frame % options.every == 0
            && ! writePng (tube.frame(), options.outDir.getChildFile (juce::String::formatted ("frame-%05d.png", frame)), error))
            return false;
    }

    return options.out == juce::File() || writePng (tube.frame(), options.out, error);
}
