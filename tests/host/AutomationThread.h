#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

/** Another thread of the host, automating the plug-in's parameters from construction until
    destruction: it makes one move, waits `pause`, and so on. Each move gets the plug-in and
    a random generator seeded with `seed`, so that a failing run can be repeated. */
class AutomationThread
{
public:
    using Move = std::function<void (juce::AudioPluginInstance&, juce::Random&)>;

    AutomationThread (juce::AudioPluginInstance& plugin, int seed, std::chrono::microseconds pause, Move move)
        : thread ([this, &plugin, seed, pause, move = std::move (move)]
                  {
                      juce::Random random (seed);
                      while (running)
                      {
                          move (plugin, random);
                          std::this_thread::sleep_for (pause);
                      }
                  })
    {
    }

    ~AutomationThread()
    {
        running = false;
        thread.join();
    }

private:
    std::atomic<bool> running { true };
    std::thread thread;
};
