/*
 * Writes output files by way of a hidden temporary in the target's folder that is renamed onto the
 * target once complete. problemWithTarget vets a target, both before writing and again just before
 * the rename. PendingFile owns the temporary and deletes it unless moveIntoPlace succeeds, and
 * writePng strings these steps together for one picture.
 */
#include "OutputFile.h"

#include "Platform.h"
#include "PngFile.h"

namespace output
{
// Returns an empty string when the target may be written, otherwise one line naming the option and
// path.
juce::String problemWithTarget (const juce::String& option, const juce::File& target, const juce::File& input)
{
    const auto named = option + " " + target.getFullPathName() + ": ";

    switch (platform::kindOf (target))
    {
        case platform::PathKind::missing:
            // A mistyped folder would otherwise be created without a word.
            if (! target.getParentDirectory().isDirectory())
                return named + "the folder " + target.getParentDirectory().getFullPathName() + " does not exist";
            return {};
        case platform::PathKind::directory:
            return named + "is a folder; give the name of a file to write";
        case platform::PathKind::symbolicLink:
            return named + "is a symbolic link; refusing to replace it";
        case platform::PathKind::other:
            return named + "is a device, fifo or socket, not a regular file; refusing to replace it";
        case platform::PathKind::regularFile:
            break;
    }

    // An empty input File means there is no input to guard.
    if (input != juce::File() && platform::isSameFile (target, input))
        return named + "is the input file; refusing to overwrite it";

    if (! platform::mayWrite (target))
        return named + "is not writable";

    return {};
}

PendingFile::PendingFile (juce::String optionName, juce::File targetFile, juce::File inputFile)
    : option (std::move (optionName)), target (std::move (targetFile)), input (std::move (inputFile))
{
}

// A temporary still named here was never moved into place, so it is removed; only a regular file
// is deleted.
PendingFile::~PendingFile()
{
    if (temporaryFile != juce::File() && platform::kindOf (temporaryFile) == platform::PathKind::regularFile)
        temporaryFile.deleteFile();
}

bool PendingFile::create (juce::String& error)
{
    const auto folder = target.getParentDirectory();

    // Hidden, and named after the target so that a leftover from a killed run explains itself.
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        const auto name = "." + target.getFileNameWithoutExtension() + ".partial-"
                          + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()) + target.getFileExtension();
        const auto candidate = folder.getChildFile (name);
        if (platform::createNewFile (candidate))
        {
            temporaryFile = candidate;
            return true;
        }
    }

    error = option + " " + target.getFullPathName() + ": cannot create a file in " + folder.getFullPathName();
    return false;
}

bool PendingFile::moveIntoPlace (juce::String& error)
{
    // Something may have appeared at the target while the file was being written.
    if (const auto problem = problemWithTarget (option, target, input); problem.isNotEmpty())
    {
        error = problem;
        return false;
    }

    if (! platform::renameOnto (temporaryFile, target))
    {
        error = option + " " + target.getFullPathName() + ": cannot move the finished file into place";
        return false;
    }

    // Cleared so the destructor has nothing left to remove.
    temporaryFile = juce::File();
    return true;
}

bool writePng (const juce::Image& image, const juce::String& option, const juce::File& target, const juce::File& input,
               juce::String& error)
{
    if (const auto problem = problemWithTarget (option, target, input); problem.isNotEmpty())
    {
        error = problem;
        return false;
    }

    PendingFile pending (option, target, input);
    if (! pending.create (error))
        return false;

    // why holds the PNG writer's own reason, quoted in the error; on this or any later failure the
    // temporary is deleted as pending goes out of scope.
    if (juce::String why; ! png::write (image, pending.temporary(), why))
    {
        error = option + " " + target.getFullPathName() + ": cannot write the picture (" + why + ")";
        return false;
    }

    return pending.moveIntoPlace (error);
}
} // namespace output
