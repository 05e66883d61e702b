// A player for the live capture tests: plays a sine tone into the default output as an
// application of its own, and pauses, resumes or stops when told on its standard input.
//
//   tone_player <application id> <application name> <Hz> <amplitude> <seconds>
//
// Starts paused, prints "ready" once its stream exists, then reads lines: "play", "pause",
// "quit" (ends at once). After the tone's last sample has played it prints "done" and ends.

#include <pulse/pulseaudio.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <string>
#include <vector>

namespace {

struct Player
{
    pa_threaded_mainloop *loop = nullptr;
    pa_stream *stream = nullptr;
    // Phase advance per frame in radians, 2π·Hz/48000: about 0.0576 for 440 Hz.
    double step = 0;
    double amplitude = 0;
    long long left = 0;     // frames still to write
    // Frames written so far, used as the phase index of the next frame, so the tone runs on
    // without a break from one write callback to the next.
    long long written = 0;
    // Set by the drain callback once the server has played every written frame; main waits for
    // this.
    bool drained = false;
    bool failed = false;
};

// Wakes whoever waits in pa_threaded_mainloop_wait. Each state and drain callback ends here, so
// waitReady and main re-check the state they are waiting for.
void signalLoop(Player *player)
{
    pa_threaded_mainloop_signal(player->loop, 0);
}

void onContext(pa_context *, void *data)
{
    signalLoop(static_cast<Player *>(data));
}

void onStream(pa_stream *, void *data)
{
    signalLoop(static_cast<Player *>(data));
}

void onDrained(pa_stream *, int, void *data)
{
    auto *player = static_cast<Player *>(data);
    player->drained = true;
    signalLoop(player);
}

void onWritable(pa_stream *stream, size_t bytes, void *data)
{
    auto *player = static_cast<Player *>(data);
    // Each frame is two 16-bit samples, hence 4 bytes. The request is capped by the frames still
    // to play, and once none are left a later request writes nothing.
    const long long frames = std::min<long long>(player->left, (long long)(bytes / 4));
    if (frames <= 0)
        return;
    std::vector<int16_t> samples(size_t(frames) * 2);
    for (long long i = 0; i < frames; ++i) {
        const double value = player->amplitude * std::sin(player->step * double(player->written + i));
        // Both channels get the same value: the sine times the amplitude, scaled to the 16-bit
        // range.
        samples[size_t(i) * 2] = samples[size_t(i) * 2 + 1] = int16_t(std::lround(value * 32767));
    }
    // With no free callback given, PulseAudio copies the data, so the local vector may go away
    // afterwards. The length is the sample count times 2 bytes.
    pa_stream_write(stream, samples.data(), samples.size() * 2, nullptr, 0, PA_SEEK_RELATIVE);
    player->written += frames;
    player->left -= frames;
    if (player->left == 0) {
        // After the last frame is queued, a drain is requested. onDrained reports only once it has
        // played out, so a paused stream stays undrained.
        if (pa_operation *operation = pa_stream_drain(stream, onDrained, player))
            pa_operation_unref(operation);
    }
}

// Must be called with the loop lock held, since pa_threaded_mainloop_wait releases the lock while
// waiting. Before a stream exists it returns once the context is ready; afterwards it waits for
// the stream instead. It fails as soon as either one reaches a failed or terminated state.
bool waitReady(Player &player, pa_context *context)
{
    for (;;) {
        const pa_context_state_t contextState = pa_context_get_state(context);
        if (!PA_CONTEXT_IS_GOOD(contextState))
            return false;
        if (player.stream) {
            const pa_stream_state_t state = pa_stream_get_state(player.stream);
            if (state == PA_STREAM_READY)
                return true;
            if (!PA_STREAM_IS_GOOD(state))
                return false;
        }
        if (!player.stream && contextState == PA_CONTEXT_READY)
            return true;
        pa_threaded_mainloop_wait(player.loop);
    }
}

// Called from the input thread, so it takes the loop lock itself. Pausing corks the stream and
// playing uncorks it.
void cork(Player &player, bool paused)
{
    pa_threaded_mainloop_lock(player.loop);
    if (pa_operation *operation = pa_stream_cork(player.stream, paused ? 1 : 0, nullptr, nullptr))
        pa_operation_unref(operation);
    pa_threaded_mainloop_unlock(player.loop);
}

} // namespace

int main(int argc, char *argv[])
{
    // The exit code is 2 for bad usage and 1 when no sound server or stream is available.
    if (argc != 6) {
        std::fprintf(stderr, "usage: tone_player <application id> <name> <Hz> <amplitude> <seconds>\n");
        return 2;
    }
    const pa_sample_spec spec{PA_SAMPLE_S16LE, 48000, 2};
    Player player;
    player.step = 2 * M_PI * std::atof(argv[3]) / spec.rate;
    player.amplitude = std::atof(argv[4]);
    // Length in frames: 2 seconds gives 96000.
    player.left = std::llround(std::atof(argv[5]) * spec.rate);

    player.loop = pa_threaded_mainloop_new();
    pa_proplist *properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, argv[1]);
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, argv[2]);
    pa_context *context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(player.loop), argv[2], properties);
    pa_proplist_free(properties);
    pa_context_set_state_callback(context, onContext, &player);
    // The lock is held from before the loop thread starts and through setup. State callbacks
    // therefore run only while waitReady sits in pa_threaded_mainloop_wait, and no signal can fall
    // between a state check and the wait.
    pa_threaded_mainloop_lock(player.loop);
    pa_threaded_mainloop_start(player.loop);
    // NOAUTOSPAWN: with no sound server running, connecting fails instead of starting one.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 || !waitReady(player, context)) {
        pa_threaded_mainloop_unlock(player.loop);
        std::fprintf(stderr, "tone_player: no sound server\n");
        return 1;
    }
    player.stream = pa_stream_new(context, "tone", &spec, nullptr);
    pa_stream_set_state_callback(player.stream, onStream, &player);
    pa_stream_set_write_callback(player.stream, onWritable, &player);
    // START_CORKED keeps the stream silent until the first "play".
    if (pa_stream_connect_playback(player.stream, nullptr, nullptr, PA_STREAM_START_CORKED, nullptr, nullptr) < 0
        || !waitReady(player, context)) {
        pa_threaded_mainloop_unlock(player.loop);
        std::fprintf(stderr, "tone_player: no stream\n");
        return 1;
    }
    pa_threaded_mainloop_unlock(player.loop);
    // The number printed is the stream's index on the sound server.
    std::printf("ready %u\n", pa_stream_get_index(player.stream));
    std::fflush(stdout);

    // Commands are read on a thread of their own, so the end of the tone is noticed while the
    // standard input stays quiet.
    struct Input
    {
        // Unknown lines are ignored. On end of input the thread just returns and the tone keeps
        // playing to its end. "quit" ends the process at once through _Exit, skipping all cleanup.
        static void *read(void *data)
        {
            auto *player = static_cast<Player *>(data);
            std::string line;
            while (std::getline(std::cin, line)) {
                if (line == "play" || line == "pause")
                    cork(*player, line == "pause");
                else if (line == "quit")
                    std::_Exit(0);
            }
            return nullptr;
        }
    };
    pthread_t reader;
    pthread_create(&reader, nullptr, Input::read, &player);

    pa_threaded_mainloop_lock(player.loop);
    // Ends when the drain completes or when the stream leaves a good state, for instance because
    // the server goes away.
    while (!player.drained && PA_STREAM_IS_GOOD(pa_stream_get_state(player.stream)))
        pa_threaded_mainloop_wait(player.loop);
    pa_threaded_mainloop_unlock(player.loop);
    std::printf("done\n");
    std::fflush(stdout);
    // _Exit does not flush stdio buffers, which is why stdout is flushed just before.
    std::_Exit(0);
}
