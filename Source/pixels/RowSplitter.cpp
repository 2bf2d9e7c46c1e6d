#include "RowSplitter.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace pixels
{
namespace
{
// Enough for the two threads to even out, few enough that taking one costs nothing.
constexpr int chunksPerJob = 12;

// Long enough to bridge most gaps between one frame's passes; after that a wake-up
// costs the caller nothing but the helper's share of the next pass.
constexpr auto spinBeforeSleeping = std::chrono::microseconds (50);

// How long the caller spins for the helper's last chunk before it offers its core.
constexpr int spinsBeforeYielding = 200;

inline void pauseBriefly() noexcept
{
#if defined(__SSE2__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}
} // namespace

RowSplitter::RowSplitter() = default;

bool RowSplitter::startHelper()
{
    if (helper == nullptr && ! helperUnavailable)
    {
        try
        {
            helper = std::make_unique<std::thread> ([this] { helperLoop(); });
        }
        catch (const std::system_error&)
        {
            helperUnavailable = true; // no thread to be had: every split runs on the caller
        }
    }
    return helper != nullptr;
}

RowSplitter::~RowSplitter()
{
    if (helper == nullptr)
        return;

    {
        const std::lock_guard<std::mutex> lock (mutex);
        stopping.store (true);
    }
    wakeUp.notify_one();
    helper->join();
}

bool RowSplitter::post (Invoker invoker, void* body, int rows)
{
    if (! enabled || ! startHelper())
        return false;

    jobInvoker = invoker;
    jobBody = body;
    jobRows = rows;
    jobChunks = std::min (rows, chunksPerJob);
    nextChunk.store (0, std::memory_order_relaxed);
    jobState.store (open, std::memory_order_release); // publishes the job to a helper that enters it
    resting.store (false, std::memory_order_relaxed);
    posted.store (++sequence); // sequentially consistent, against the helper's `sleeping`

    if (sleeping.load())
    {
        { const std::lock_guard<std::mutex> lock (mutex); }
        wakeUp.notify_one();
    }
    return true;
}

void RowSplitter::runChunks()
{
    for (;;)
    {
        const auto chunk = nextChunk.fetch_add (1, std::memory_order_relaxed);
        if (chunk >= jobChunks)
            return;

        jobInvoker (jobBody, chunk * jobRows / jobChunks, (chunk + 1) * jobRows / jobChunks);
    }
}

void RowSplitter::finishJob()
{
    // Closing a job the helper has not entered keeps it out: it finds the job closed.
    auto state = (int) open;
    if (jobState.compare_exchange_strong (state, closed, std::memory_order_acq_rel))
        return;

    // It is inside, at most one chunk from done.
    for (int spins = 0; jobState.load (std::memory_order_acquire) != left; ++spins)
    {
        if (spins < spinsBeforeYielding)
            pauseBriefly();
        else
            std::this_thread::yield(); // it may be waiting for this very core
    }
}

bool RowSplitter::waitForWork (unsigned seen)
{
    const auto giveUpSpinning = std::chrono::steady_clock::now() + spinBeforeSleeping;

    for (int round = 0;; ++round)
    {
        if (posted.load (std::memory_order_acquire) != seen)
            return true;
        if (stopping.load (std::memory_order_relaxed))
            return false;

        if (resting.load (std::memory_order_relaxed) || ((round & 15) == 0 && std::chrono::steady_clock::now() > giveUpSpinning))
        {
            std::unique_lock<std::mutex> lock (mutex);
            sleeping.store (true);
            wakeUp.wait (lock, [&] { return posted.load() != seen || stopping.load(); });
            sleeping.store (false);
            return ! stopping.load();
        }

        pauseBriefly();
    }
}

void RowSplitter::helperLoop()
{
    unsigned seen = 0;
    while (waitForWork (seen))
    {
        seen = posted.load (std::memory_order_acquire);

        auto state = (int) open;
        if (! jobState.compare_exchange_strong (state, entered, std::memory_order_acq_rel))
            continue; // the caller did it all and closed the job

        runChunks();
        jobState.store (left, std::memory_order_release);
    }
}
} // namespace pixels
