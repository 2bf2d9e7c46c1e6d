#include "RowSplitter.h"

#include <chrono>
#include <system_error>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace tube
{
namespace
{
// Long enough to bridge the gaps between one frame's passes (drawing that only the
// caller does), short enough that a tube that stops drawing costs nothing for long.
constexpr auto spinBeforeSleeping = std::chrono::microseconds (400);

inline void pauseBriefly() noexcept
{
#if defined(__SSE2__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}
} // namespace

RowSplitter::RowSplitter()
{
    try
    {
        helper = std::make_unique<std::thread> ([this] { helperLoop(); });
    }
    catch (const std::system_error&)
    {
        helper.reset(); // no thread to be had: every split runs on the caller
    }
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

bool RowSplitter::post (Invoker invoker, void* body, int first, int end)
{
    if (helper == nullptr || ! enabled)
        return false;

    jobInvoker = invoker;
    jobBody = body;
    jobFirst = first;
    jobEnd = end;
    resting.store (false, std::memory_order_relaxed);
    posted.store (++sequence); // sequentially consistent, against the helper's `sleeping`

    if (sleeping.load())
    {
        { const std::lock_guard<std::mutex> lock (mutex); }
        wakeUp.notify_one();
    }
    return true;
}

void RowSplitter::waitForHelper()
{
    // The helper's half takes about as long as ours, so it is nearly done by now.
    while (finished.load (std::memory_order_acquire) != sequence)
        pauseBriefly();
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

        if (resting.load (std::memory_order_relaxed) || ((round & 63) == 0 && std::chrono::steady_clock::now() > giveUpSpinning))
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
        jobInvoker (jobBody, jobFirst, jobEnd);
        finished.store (seen, std::memory_order_release);
    }
}
} // namespace tube
