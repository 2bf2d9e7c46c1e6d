#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The few operating-system services the picture tool needs that JUCE does not offer in
    the form it needs them: what kind of thing a path names without following links,
    whether two paths are one file, an atomic rename, and a child program fed through a
    pipe on its standard input. POSIX only (PlatformPosix.cpp). */
namespace platform
{
enum class PathKind
{
    missing,
    regularFile,
    directory,
    symbolicLink,
    other   // device, fifo, socket
};

/** What stands at `path` itself (a symbolic link is reported as one, not followed). */
PathKind kindOf (const juce::File& path);

/** True when `path` leads (through any links) to a pipe, a socket or a device: something
    that can be read only once, from its beginning to its end. */
bool isStream (const juce::File& path);

/** Reads `from` once, to its end, into the new file `to`. Fails with the reason in
    `error` when it cannot, or when a stop is requested meanwhile. */
bool copyStream (const juce::File& from, const juce::File& to, juce::String& error);

/** From now on SIGINT and SIGTERM only request a stop: the work checks stopRequested()
    and unwinds, removing what it had begun, and the program then ends by the signal
    with endByStopSignal(). Blocking writes and waits return early when one arrives. */
void catchStopSignals();

/** The signal that asked the program to stop, or 0. */
int stopRequested();

/** Ends the program by the signal that asked it to stop, as if it had not been caught,
    so that the shell and any caller see how it ended. */
[[noreturn]] void endByStopSignal();

/** True when both paths exist and lead to the same file (same device and inode). */
bool isSameFile (const juce::File& a, const juce::File& b);

/** True when this process may write to the existing file `path`. */
bool mayWrite (const juce::File& path);

/** Creates `path` as a new empty file; fails when anything already stands there. */
bool createNewFile (const juce::File& path);

/** Moves `from` onto `to` in one step (rename(2)); both must be in the same folder tree. */
bool renameOnto (const juce::File& from, const juce::File& to);

/** Whether standard error is a terminal (where a progress line can rewrite itself). */
bool standardErrorIsTerminal();

/** Makes sure this process never connects to an X server. The tool draws nothing on
    screen, but JUCE opens the display when the set's controls make their mouse cursors,
    and falls back to display :0 when DISPLAY is unset; a display that went away mid-run
    would then end the render. Call before JUCE starts. */
void keepAwayFromDisplays();

/** The executable called `name` in a folder of PATH, or a null file. */
juce::File findOnPath (const juce::String& name);

/** A child program started with an argument vector (no shell), its standard output
    discarded and its standard error written to a file; optionally fed through a pipe
    on its standard input. */
class ChildProgram
{
public:
    ChildProgram() = default;
    ~ChildProgram();

    ChildProgram (const ChildProgram&) = delete;
    ChildProgram& operator= (const ChildProgram&) = delete;

    /** Starts `program` with `arguments` (not including the program itself). */
    bool start (const juce::File& program, const juce::StringArray& arguments, bool feedStandardInput,
                const juce::File& standardErrorFile, juce::String& error);

    /** Writes to the child's standard input; false once it has stopped reading, or when
        a stop is requested. */
    bool write (const void* data, size_t bytes);

    /** Closes its standard input, waits for it to end and returns its exit code (or -1
        when it was killed by a signal or never started). When a stop is requested the
        child is told to stop as well rather than to finish its work. */
    int finish();

private:
    int processId = -1;
    int inputPipe = -1;
};
} // namespace platform
