/*
 * Implements the platform services on POSIX calls: lstat and stat for path kinds and identity,
 * open, read and write for copying a stream, sigaction for turning SIGINT and SIGTERM into a stop
 * request, and posix_spawn for child programs. One flag, stopSignal, is shared by every blocking
 * loop here: reads, writes and waits retry after EINTR only while no stop was requested, so a
 * signal makes them return promptly. catchStopSignals must run first for that, since otherwise the
 * default action ends the process. A ChildProgram is started once, written to, then finished,
 * which closes its pipe and waits for it.
 */
#include "Platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

// posix_spawn takes the environment explicitly; passing environ gives the child this process's
// environment, including any DISPLAY set by keepAwayFromDisplays.
extern char** environ;

namespace platform
{
PathKind kindOf (const juce::File& path)
{
    struct stat info {};
    // lstat rather than stat, so a link is reported as itself; any failure, not only a missing
    // entry, counts as missing.
    if (::lstat (path.getFullPathName().toRawUTF8(), &info) != 0)
        return PathKind::missing;

    if (S_ISLNK (info.st_mode)) return PathKind::symbolicLink;
    if (S_ISREG (info.st_mode)) return PathKind::regularFile;
    if (S_ISDIR (info.st_mode)) return PathKind::directory;
    return PathKind::other;
}

bool isStream (const juce::File& path)
{
    struct stat info {};
    // stat follows links, so a link to a fifo counts as a stream; anything neither a regular file
    // nor a directory is a stream, and a path that cannot be stat'ed is not.
    return ::stat (path.getFullPathName().toRawUTF8(), &info) == 0 && ! S_ISREG (info.st_mode) && ! S_ISDIR (info.st_mode);
}

namespace
{
// Holds the signal number, so 0 means no stop; only the handler stores it, and volatile
// sig_atomic_t makes that single store well-defined from a handler.
volatile std::sig_atomic_t stopSignal = 0;

void requestStop (int signal)
{
    stopSignal = signal;
}

bool writeAll (int fd, const char* data, size_t bytes)
{
    while (bytes > 0)
    {
        const auto written = ::write (fd, data, bytes);
        // An interrupted write is retried only while no stop was requested; after a stop the EINTR
        // falls through to failure, and a zero-byte write also fails so the loop cannot spin.
        if (written < 0 && errno == EINTR && stopSignal == 0)
            continue;
        if (written <= 0)
            return false;
        data += written;
        bytes -= (size_t) written;
    }
    return true;
}
} // namespace

bool copyStream (const juce::File& from, const juce::File& to, juce::String& error)
{
    const auto source = ::open (from.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
    {
        error = "cannot be opened (" + juce::String (std::strerror (errno)) + ")";
        return false;
    }
    // Without O_CREAT the target must already exist, for example one made by createNewFile;
    // O_TRUNC empties it.
    const auto target = ::open (to.getFullPathName().toRawUTF8(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (target < 0)
    {
        error = "cannot be copied to " + to.getFullPathName() + " (" + juce::String (std::strerror (errno)) + ")";
        ::close (source);
        return false;
    }

    // 64 KiB per read; the loop ends on a read of zero bytes, the stream's end.
    std::vector<char> buffer (1 << 16);
    auto ok = true;
    for (;;)
    {
        const auto got = ::read (source, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR && stopSignal == 0)
            continue;
        if (got == 0)
            break;
        if (got < 0 || ! writeAll (target, buffer.data(), (size_t) got))
        {
            // When a stop was requested the reason names the stop rather than the errno of the
            // interrupted call.
            error = stopSignal != 0 ? "stopped while reading" : "cannot be read to its end (" + juce::String (std::strerror (errno)) + ")";
            ok = false;
            break;
        }
    }
    ::close (source);
    // A write error can surface only at close, so its result is checked; it becomes the reason
    // only when the copy had succeeded until then.
    if (::close (target) != 0 && ok)
    {
        error = "cannot be copied to " + to.getFullPathName() + " (" + juce::String (std::strerror (errno)) + ")";
        ok = false;
    }
    return ok;
}

void catchStopSignals()
{
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset (&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a blocking read, write or wait returns at once
    ::sigaction (SIGINT, &action, nullptr);
    ::sigaction (SIGTERM, &action, nullptr);
}

int stopRequested()
{
    return stopSignal;
}

void endByStopSignal()
{
    // Falls back to SIGTERM when no stop was recorded.
    const auto signal = stopSignal != 0 ? (int) stopSignal : SIGTERM;
    // Restoring the default action before raising makes the process die by the signal, so a
    // waiting parent sees it as signalled; _Exit with 128 plus the number, the shell's convention,
    // is reached only if raising it did not end the process.
    std::signal (signal, SIG_DFL);
    ::raise (signal);
    std::_Exit (128 + signal);
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    struct stat first {}, second {};
    // The same device and inode identify one file whatever paths or links lead to it; either stat
    // failing gives false.
    return ::stat (a.getFullPathName().toRawUTF8(), &first) == 0
        && ::stat (b.getFullPathName().toRawUTF8(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool mayWrite (const juce::File& path)
{
    // access checks with the real user and group IDs, not the effective ones.
    return ::access (path.getFullPathName().toRawUTF8(), W_OK) == 0;
}

bool createNewFile (const juce::File& path)
{
    // O_CREAT with O_EXCL fails when anything, even a dangling link, already stands at the path,
    // so two runs cannot both claim it; 0666 is narrowed by the umask.
    const auto fd = ::open (path.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    ::close (fd);
    return true;
}

bool renameOnto (const juce::File& from, const juce::File& to)
{
    // rename replaces an existing `to` in one step and fails across file systems.
    return ::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
}

bool standardErrorIsTerminal()
{
    return ::isatty (STDERR_FILENO) != 0;
}

void keepAwayFromDisplays()
{
    // A display number no X server can have: opening it fails at once, locally.
    ::setenv ("DISPLAY", ":-1", 1);
}

juce::File findOnPath (const juce::String& name)
{
    const auto* path = std::getenv ("PATH");
    if (path == nullptr)
        return {};

    // Empty and relative PATH entries are skipped, so the current folder is never searched
    // implicitly; the first folder holding an executable regular file wins.
    for (const auto& folder : juce::StringArray::fromTokens (juce::String::fromUTF8 (path), ":", ""))
    {
        if (! juce::File::isAbsolutePath (folder))
            continue;

        const auto candidate = juce::File (folder).getChildFile (name);
        if (candidate.existsAsFile() && ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate;
    }
    return {};
}

ChildProgram::~ChildProgram()
{
    // An unfinished child is still closed and waited for; a second finish() returns -1 at once.
    finish();
}

bool ChildProgram::start (const juce::File& program, const juce::StringArray& arguments, bool feedStandardInput,
                          const juce::File& standardErrorFile, juce::String& error)
{
    // A child that stops reading must make write() fail, not end this process.
    std::signal (SIGPIPE, SIG_IGN);

    int pipeEnds[2] = { -1, -1 };
    // O_CLOEXEC keeps both ends out of programs spawned later; the read end still reaches this
    // child because dup2 onto standard input clears the flag on the copy.
    if (feedStandardInput && ::pipe2 (pipeEnds, O_CLOEXEC) != 0)
    {
        error = "cannot make a pipe to " + program.getFileName();
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    if (feedStandardInput)
        posix_spawn_file_actions_adddup2 (&actions, pipeEnds[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Standard output is discarded and standard error is truncated into the given file, created
    // with mode 0644 when absent.
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, standardErrorFile.getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0644);

    // argv[0] is the full path; the strings live in storage so the char pointers stay valid
    // through posix_spawn.
    std::vector<std::string> storage { program.getFullPathName().toStdString() };
    for (const auto& argument : arguments)
        storage.push_back (argument.toStdString());
    std::vector<char*> argv;
    for (auto& s : storage)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    pid_t child = -1;
    // posix_spawn returns an error number instead of setting errno, hence strerror (result) below.
    const auto result = ::posix_spawn (&child, storage.front().c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);

    // The parent drops its read end whether or not the spawn worked, so once the child exits
    // nobody reads and a write gets EPIPE instead of blocking.
    if (feedStandardInput)
        ::close (pipeEnds[0]);

    if (result != 0)
    {
        if (feedStandardInput)
            ::close (pipeEnds[1]);
        error = "cannot start " + program.getFullPathName() + ": " + juce::String (std::strerror (result));
        return false;
    }

    processId = child;
    inputPipe = feedStandardInput ? pipeEnds[1] : -1;
    return true;
}

bool ChildProgram::write (const void* data, size_t bytes)
{
    return writeAll (inputPipe, static_cast<const char*> (data), bytes);
}

int ChildProgram::finish()
{
    if (inputPipe >= 0)
    {
        ::close (inputPipe);
        inputPipe = -1;
    }

    if (processId < 0)
        return -1;

    // On a stop the child gets SIGTERM instead of finishing, and each wait interrupted while a
    // stop is pending sends it again.
    if (stopSignal != 0)
        ::kill (processId, SIGTERM);

    int status = 0;
    while (::waitpid (processId, &status, 0) < 0 && errno == EINTR)
        if (stopSignal != 0)
            ::kill (processId, SIGTERM);
    processId = -1;
    // A child ended by a signal gives -1.
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}
} // namespace platform
