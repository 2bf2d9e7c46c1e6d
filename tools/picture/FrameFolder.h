#pragma once

#include <juce_graphics/juce_graphics.h>

#include <set>

/** A folder of numbered frames, frame-00001.png and on. After a run it holds exactly that
    run's frames: earlier frames of the same name are replaced, and those of an earlier,
    longer or denser run that this run did not write are removed at the end. Nothing else
    in the folder is touched, and a frame name held by anything but a regular file stops
    the run before it starts. */
class FrameFolder
{
public:
    FrameFolder (juce::File folder, juce::File input);

    /** Creates the folder if needed and checks what frames already stand in it. */
    bool prepare (juce::StringArray& notes, juce::String& error);

    bool write (const juce::Image& image, int number, juce::String& error);

    /** Removes the earlier frames this run did not replace. */
    void removeEarlierFrames();

    static juce::String frameName (int number);

private:
    juce::Array<juce::File> existingFrames() const;

    juce::File folder, input;
    std::set<juce::String> written;
};
