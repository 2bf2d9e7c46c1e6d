/*
 * Keeps a folder of numbered PNG frames for one run: prepare creates the folder and vets every
 * existing frame as a target, write stores each frame through output::writePng and records its
 * name, and removeEarlierFrames, called after the last write, deletes the old frames not
 * rewritten.
 */
#include "FrameFolder.h"

#include "OutputFile.h"
#include "Platform.h"

namespace
{
constexpr auto option = "--out-dir";

/** frame-NNNNN.png, with five or more digits; anything else is not one of ours. */
bool isFrameName (const juce::String& name)
{
    if (! name.startsWith ("frame-") || ! name.endsWith (".png"))
        return false;
    const auto digits = name.substring (6, name.length() - 4);
    // For frame-00001.png the digits are 00001, once the six-character prefix and four-character
    // suffix are cut off.
    return digits.length() >= 5 && digits.containsOnly ("0123456789");
}
} // namespace

FrameFolder::FrameFolder (juce::File folderToUse, juce::File inputFile)
    : folder (std::move (folderToUse)), input (std::move (inputFile))
{
}

juce::String FrameFolder::frameName (int number)
{
    return juce::String::formatted ("frame-%05d.png", number);
}

juce::Array<juce::File> FrameFolder::existingFrames() const
{
    juce::Array<juce::File> frames;
    // Folders are listed too, so a folder holding a frame's name is caught by prepare as a target
    // it cannot replace.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "frame-*.png",
                                                            juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        if (isFrameName (entry.getFile().getFileName()))
            frames.add (entry.getFile());
    return frames;
}

bool FrameFolder::prepare (juce::StringArray& notes, juce::String& error)
{
    if (folder.exists() && ! folder.isDirectory())
    {
        error = juce::String (option) + " " + folder.getFullPathName() + ": is not a folder";
        return false;
    }

    if (! folder.isDirectory())
    {
        if (! folder.createDirectory().wasOk())
        {
            error = juce::String (option) + " " + folder.getFullPathName() + ": cannot create the folder";
            return false;
        }
        notes.add ("note: created the folder " + folder.getFullPathName());
    }

    // Every old frame is vetted up front, so a link, folder, device, the input file or an
    // unwritable frame stops the run before anything is written.
    for (const auto& frame : existingFrames())
    {
        if (auto problem = output::problemWithTarget (option, frame, input); problem.isNotEmpty())
        {
            error = problem;
            return false;
        }
    }
    return true;
}

bool FrameFolder::write (const juce::Image& image, int number, juce::String& error)
{
    if (! output::writePng (image, option, folder.getChildFile (frameName (number)), input, error))
        return false;
    // Recorded only after a successful write, so a frame whose write failed is not counted as
    // replaced.
    written.insert (frameName (number));
    return true;
}

void FrameFolder::removeEarlierFrames()
{
    for (const auto& frame : existingFrames())
    {
        // Only regular files are deleted; anything else holding a frame name is left.
        if (written.count (frame.getFileName()) == 0 && platform::kindOf (frame) == platform::PathKind::regularFile)
            frame.deleteFile();
    }
}
