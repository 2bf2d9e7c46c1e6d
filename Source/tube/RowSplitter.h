#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace tube
{
/** Shares a frame's per-row picture work between the calling thread and one helper
    thread: the caller takes the upper half of the rows, the helper the lower half.

    A frame hands over several such passes one after another, so between them the helper
    waits briefly on the CPU rather than going to sleep, which would cost a wake-up each
    time; once the frame is done (rest()) or nothing comes for a while, it sleeps. Both
    halves run the same code on disjoint rows, so the picture is the same, bit for bit,
    whether the helper runs or not. */
class RowSplitter
{
public:
    RowSplitter();
    ~RowSplitter();

    /** Runs body (first, end) over the rows [0, rows): [rows / 2, rows) on the helper and
        [0, rows / 2) here, and returns once both are done. Without a helper (turned off,
        or none could be started) this thread does all rows in one call. */
    template <typename Body>
    void split (int rows, Body&& body)
    {
        const int half = rows / 2;
        if (half == 0 || ! post (&invoke<Body>, &body, half, rows))
        {
            body (0, rows);
            return;
        }

        body (0, half);
        waitForHelper();
    }

    /** The frame is done: the helper sleeps until the next split. */
    void rest() noexcept { resting.store (true, std::memory_order_relaxed); }

    /** With false, every split runs on the calling thread alone (for measuring one
        thread); the helper sleeps. */
    void setEnabled (bool shouldUseHelper) noexcept { enabled = shouldUseHelper; }

private:
    using Invoker = void (*) (void* body, int first, int end);

    template <typename Body>
    static void invoke (void* body, int first, int end) { (*static_cast<Body*> (body)) (first, end); }

    bool post (Invoker invoker, void* body, int first, int end);
    void waitForHelper();
    void helperLoop();
    bool waitForWork (unsigned seen);

    // The job, written by the caller before it publishes `posted` and read by the helper
    // after it has seen that.
    Invoker jobInvoker = nullptr;
    void* jobBody = nullptr;
    int jobFirst = 0, jobEnd = 0;

    unsigned sequence = 0;                 // jobs posted so far, on the caller's side
    std::atomic<unsigned> posted { 0 };
    std::atomic<unsigned> finished { 0 };
    std::atomic<bool> resting { true };
    std::atomic<bool> sleeping { false };
    std::atomic<bool> stopping { false };
    bool enabled = true;

    std::mutex mutex;
    std::condition_variable wakeUp;
    std::unique_ptr<std::thread> helper;
};
} // namespace tube
