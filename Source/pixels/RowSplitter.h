#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace pixels
{
/** Shares a frame's per-row picture work between the calling thread and one helper
    thread.

    The rows are cut into a handful of chunks that both threads take in turn until none
    are left, so neither waits for the other for longer than one chunk. In a busy host
    the helper may not get a core at once, or at all: then the caller simply takes every
    chunk itself, as if there were no helper, rather than waiting for it. Between one
    frame's passes the helper waits briefly on the CPU, then sleeps until the next.

    Each chunk runs the same code on rows of its own, so the picture is the same, bit for
    bit, whichever thread draws which rows. */
class RowSplitter
{
public:
    RowSplitter();
    ~RowSplitter();

    /** Runs body (first, end) over the rows [0, rows), in chunks of consecutive rows
        shared with the helper, and returns once all are done. Without a helper (turned
        off, or none could be started) this thread does all rows in one call. */
    template <typename Body>
    void split (int rows, Body&& body)
    {
        if (rows < 2 || ! post (&invoke<std::remove_reference_t<Body>>, &body, rows))
        {
            body (0, rows);
            return;
        }

        runChunks();
        finishJob();
    }

    /** The frame is done: the helper sleeps until the next split. */
    void rest() noexcept { resting.store (true, std::memory_order_relaxed); }

    /** With false, every split runs on the calling thread alone (for measuring one
        thread); the helper sleeps. */
    void setEnabled (bool shouldUseHelper) noexcept { enabled = shouldUseHelper; }
    bool isEnabled() const noexcept { return enabled; }

private:
    using Invoker = void (*) (void* body, int first, int end);

    template <typename Body>
    static void invoke (void* body, int first, int end) { (*static_cast<Body*> (body)) (first, end); }

    /** The helper thread, started the first time it is wanted, so that a tube that
        never needs it costs no thread. */
    bool startHelper();
    bool post (Invoker invoker, void* body, int rows);
    void runChunks();
    void finishJob();
    void helperLoop();
    bool waitForWork (unsigned seen);

    // The job, written by the caller before it publishes `posted` and read by the helper
    // only after it has entered the job (see `jobState`).
    Invoker jobInvoker = nullptr;
    void* jobBody = nullptr;
    int jobRows = 0, jobChunks = 0;
    std::atomic<int> nextChunk { 0 };

    // Who has the job: the caller opens it; the helper enters it unless the caller has
    // closed it first (having found no chunks left), and leaves it when it is done.
    enum JobState : int { open, entered, closed, left };
    std::atomic<int> jobState { closed };

    unsigned sequence = 0;                 // jobs posted so far, on the caller's side
    std::atomic<unsigned> posted { 0 };
    std::atomic<bool> resting { true };
    std::atomic<bool> sleeping { false };
    std::atomic<bool> stopping { false };
    bool enabled = true;
    bool helperUnavailable = false;

    std::mutex mutex;
    std::condition_variable wakeUp;
    std::unique_ptr<std::thread> helper;
};
} // namespace pixels
