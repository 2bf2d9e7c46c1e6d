// Plays a known stereo signal into a JACK client's inputs and records its outputs, then
// checks that the recording holds the signal bit for bit, at one delay for both channels.
// Two clients of its own, a player and a recorder, so that the graph is a straight line
// (player -> app -> recorder) with no loop for JACK to break. The app's inputs are
// disconnected from everything else first, so that the signal is all they get.
//
// Usage: jack-passthrough <app client> <seconds of signal> [<file to create when playing>]
// Exit status 0 when the signal came back whole, 1 when it did not, 2 on a setup failure.
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int channels = 2;
constexpr double leadSeconds = 1.0; // silence first, while the app takes in the new connections
constexpr double tailSeconds = 1.0; // and after, for the signal's way through the app

struct Player
{
    jack_client_t* client = nullptr;
    jack_port_t* ports[channels] {};
    std::vector<float> signal[channels];
    std::atomic<bool> go { false };
    std::atomic<bool> started { false };
    std::atomic<bool> done { false };
    std::atomic<jack_nframes_t> startFrame { 0 };
    std::atomic<int> xruns { 0 };
    size_t position = 0; // only the process thread
};

struct Recorder
{
    jack_client_t* client = nullptr;
    jack_port_t* ports[channels] {};
    std::vector<float> take[channels];
    std::atomic<size_t> length { 0 };
    std::atomic<bool> started { false };
    std::atomic<jack_nframes_t> startFrame { 0 };
};

int play (jack_nframes_t frames, void* arg)
{
    auto& p = *static_cast<Player*> (arg);
    const auto total = p.signal[0].size();
    const bool playing = p.go.load() && p.position < total;
    if (playing && p.position == 0)
    {
        p.startFrame = jack_last_frame_time (p.client);
        p.started = true;
    }

    for (int c = 0; c < channels; ++c)
    {
        auto* out = static_cast<float*> (jack_port_get_buffer (p.ports[c], frames));
        for (jack_nframes_t i = 0; i < frames; ++i)
        {
            const auto at = p.position + i;
            out[i] = playing && at < total ? p.signal[c][at] : 0.0f;
        }
    }

    if (playing)
    {
        p.position += frames;
        if (p.position >= total)
            p.done = true;
    }
    return 0;
}

int countXrun (void* arg)
{
    ++static_cast<Player*> (arg)->xruns;
    return 0;
}

int record (jack_nframes_t frames, void* arg)
{
    auto& r = *static_cast<Recorder*> (arg);
    if (! r.started.exchange (true))
        r.startFrame = jack_last_frame_time (r.client);

    const auto at = r.length.load();
    const auto room = r.take[0].size() - at;
    const auto n = std::min<size_t> (frames, room);
    for (int c = 0; c < channels; ++c)
    {
        const auto* in = static_cast<const float*> (jack_port_get_buffer (r.ports[c], frames));
        std::memcpy (r.take[c].data() + at, in, n * sizeof (float));
    }
    r.length = at + n;
    return 0;
}

// A sine per channel with a little noise on it, so that no stretch of it repeats and
// only one delay can line the recording up with it.
void makeSignal (Player& p, size_t length, double rate)
{
    uint32_t noise = 0x2545f491u;
    const double frequency[channels] = { 220.0, 330.0 };
    const double level[channels] = { 0.6, 0.45 };
    for (int c = 0; c < channels; ++c)
    {
        p.signal[c].resize (length);
        for (size_t i = 0; i < length; ++i)
        {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const double n = (double) (noise >> 8) / (double) (1u << 24) - 0.5;
            p.signal[c][i] = (float) (level[c] * std::sin (2.0 * M_PI * frequency[c] * (double) i / rate + c) + 0.01 * n);
        }
    }
}

jack_client_t* open (const char* name)
{
    jack_status_t status {};
    auto* client = jack_client_open (name, JackNoStartServer, &status);
    if (client == nullptr)
        std::fprintf (stderr, "cannot open JACK client %s (status 0x%x); is the server running?\n", name, (unsigned) status);
    return client;
}

bool connect (jack_client_t* client, const std::string& from, const std::string& to)
{
    if (jack_connect (client, from.c_str(), to.c_str()) != 0)
    {
        std::fprintf (stderr, "cannot connect %s to %s\n", from.c_str(), to.c_str());
        return false;
    }
    return true;
}

// Takes everything but `source` off one of the app's inputs. The input stays connected
// throughout, so that JUCE does not restart the app's audio callback, which it does when
// the set of its connected ports changes.
void disconnectAllBut (jack_client_t* client, const std::string& source, const std::string& input)
{
    auto* port = jack_port_by_name (client, input.c_str());
    if (const char** others = jack_port_get_all_connections (client, port))
    {
        for (auto** other = others; *other != nullptr; ++other)
        {
            if (source == *other)
                continue;
            std::printf ("disconnecting %s from %s\n", *other, input.c_str());
            jack_disconnect (client, *other, input.c_str());
        }
        jack_free (others);
    }
}

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: %s <app client> <seconds of signal> [<file to create when playing>]\n", argv[0]);
        return 2;
    }
    const std::string app = argv[1];
    const double seconds = std::atof (argv[2]);
    const std::string readyFile = argc > 3 ? argv[3] : "";

    Player player;
    Recorder recorder;
    player.client = open ("vantorelle-test-player");
    recorder.client = open ("vantorelle-test-recorder");
    if (player.client == nullptr || recorder.client == nullptr)
        return 2;

    const double rate = jack_get_sample_rate (player.client);
    const auto length = (size_t) (seconds * rate);
    makeSignal (player, length, rate);
    for (auto& take : recorder.take)
        take.assign ((size_t) ((leadSeconds + seconds + tailSeconds + 5.0) * rate), 0.0f);

    for (int c = 0; c < channels; ++c)
    {
        const auto n = std::to_string (c + 1);
        player.ports[c] = jack_port_register (player.client, ("out_" + n).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        recorder.ports[c] = jack_port_register (recorder.client, ("in_" + n).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        if (player.ports[c] == nullptr || recorder.ports[c] == nullptr)
            return 2;
    }
    jack_set_process_callback (player.client, play, &player);
    jack_set_process_callback (recorder.client, record, &recorder);
    jack_set_xrun_callback (player.client, countXrun, &player);
    if (jack_activate (player.client) != 0 || jack_activate (recorder.client) != 0)
        return 2;

    for (int c = 0; c < channels; ++c)
    {
        const auto n = std::to_string (c + 1);
        const auto input = app + ":in_" + n;
        const auto output = app + ":out_" + n;
        if (jack_port_by_name (player.client, input.c_str()) == nullptr
            || jack_port_by_name (player.client, output.c_str()) == nullptr)
        {
            std::fprintf (stderr, "the JACK graph has no ports %s and %s\n", input.c_str(), output.c_str());
            return 2;
        }
        const std::string source = jack_port_name (player.ports[c]);
        if (! connect (player.client, source, input)
            || ! connect (recorder.client, output, jack_port_name (recorder.ports[c])))
            return 2;
        disconnectAllBut (player.client, source, input);
    }

    std::this_thread::sleep_for (std::chrono::duration<double> (leadSeconds));
    player.go = true;
    while (! player.started)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    std::printf ("playing %.1f s at %.0f Hz into %s\n", seconds, rate, app.c_str());
    std::fflush (stdout);
    if (! readyFile.empty())
        std::ofstream (readyFile) << "playing\n";

    while (! player.done)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    std::this_thread::sleep_for (std::chrono::duration<double> (tailSeconds));
    jack_client_close (player.client);
    jack_client_close (recorder.client);

    // Where the signal's first sample would be in the recording with no delay.
    const auto recorded = recorder.length.load();
    const long long origin = (long long) player.startFrame.load() - (long long) recorder.startFrame.load();
    const auto matchingFrom = [&] (long long delay, int c, size_t count)
    {
        size_t i = 0;
        for (; i < count; ++i)
        {
            const auto at = origin + delay + (long long) i;
            if (at < 0 || (size_t) at >= recorded || ! sameBits (recorder.take[c][(size_t) at], player.signal[c][i]))
                break;
        }
        return i;
    };

    size_t best = 0;
    long long bestDelay = -1;
    for (long long delay = 0; delay < (long long) rate; ++delay)
    {
        const auto matched = std::min (matchingFrom (delay, 0, length), matchingFrom (delay, 1, length));
        if (matched > best)
        {
            best = matched;
            bestDelay = delay;
        }
        if (matched == length)
            break;
    }

    if (best == length && length > 0)
    {
        std::printf ("PASS: %s returned all %zu samples of both channels bit for bit, %lld samples later\n",
                     app.c_str(), length, bestDelay);
        return 0;
    }

    std::printf ("FAIL: %s did not return the signal: ", app.c_str());
    if (bestDelay < 0)
    {
        std::printf ("no sample of it came back (%zu samples recorded)\n", recorded);
    }
    else
    {
        const auto at = (size_t) (origin + bestDelay + (long long) best);
        std::printf ("at a delay of %lld samples only the first %zu of %zu matched", bestDelay, best, length);
        if (at < recorded)
            std::printf ("; then left %.9g, expected %.9g", (double) recorder.take[0][at], (double) player.signal[0][best]);
        std::printf ("\n");
    }
    std::printf ("JACK reported %d xruns while the test's clients ran\n", player.xruns.load());
    return 1;
}
