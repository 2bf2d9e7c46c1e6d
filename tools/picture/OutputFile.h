#pragma once

#include <juce_graphics/juce_graphics.h>

/** Writing files without harming what stands at their paths: a file is written to a
    temporary file beside its target and renamed into place only when complete, and the
    target must be missing or a regular file this process may overwrite that is not the
    tool's input. Directories, devices, fifos and symbolic links are never replaced. */
namespace output
{
/** Empty when `target` may be written, otherwise why not, on one line that begins with
    `option` (e.g. "--out x.png: is a folder; ..."). */
juce::String problemWithTarget (const juce::String& option, const juce::File& target, const juce::File& input);

/** A temporary file beside a target, removed again unless it was moved into place. */
class PendingFile
{
public:
    PendingFile (juce::String option, juce::File target, juce::File input);
    ~PendingFile();

    PendingFile (const PendingFile&) = delete;
    PendingFile& operator= (const PendingFile&) = delete;

    /** Creates a new, empty temporary file in the target's folder whose name ends like
        the target's (so programs that go by the ending see it). */
    bool create (juce::String& error);

    const juce::File& temporary() const noexcept { return temporaryFile; }

    /** Checks the target again and renames the temporary file onto it. */
    bool moveIntoPlace (juce::String& error);

private:
    juce::String option;
    juce::File target, input, temporaryFile;
};

/** Encodes `image` as PNG into `target` through a temporary file. */
bool writePng (const juce::Image& image, const juce::String& option, const juce::File& target, const juce::File& input,
               juce::String& error);
} // namespace output
