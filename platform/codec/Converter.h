// CodecConverter: one source (file, stream or system-fed tracks) to one output.
#pragma once

#include "platform/codec/ByteStream.h"
#include "platform/codec/FrameSource.h"
#include "platform/codec/OutputParams.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct AVFrame;

namespace codrava {

class InputMedia;
class OutputMedia;
class Track;
class TrackSource;
class ClipLook;
class CompositionSource;
class SubtitleStream;
class SubtitleTrack;

class Converter : public CodecObject {
public:
    static constexpr Kind kKind = Kind::Converter;

    // copy: the streams are copied, not re-encoded.
    explicit Converter(bool copy);
    ~Converter() override;

    struct Target {
        std::string path;
        Ref<ByteStream> stream;
        const char* muxer;
    };

    bool openFile(const std::string& source, const Target& target, const OutputParams& params);
    bool openStream(const Ref<ByteStream>& source, const Target& target, const OutputParams& params);
    bool openTracks(const Ref<Track>& video, const Ref<Track>& audio, const Target& target, const OutputParams& params);

    using LayerFrameCallback = int (*)(void* context, void* layerState, int index, void* frame);
    // Called per composed picture and layer of a conversion of a composition.
    void setLayerFrameCallback(LayerFrameCallback callback, void* context);
    void setTimeRange(int64_t start, int64_t duration);
    bool start();
    bool pause();
    void stop();
    void close();

    bool isRunning();
    bool isPaused();
    bool isFinished();
    bool isStopped();
    int64_t position() const { return m_position.load(); }
    int64_t duration();
    // Why the last open, start or run failed; empty when it did not.
    std::string error();

    void setInterrupted(bool on) override;

private:
    enum class State { Idle, Opened, Running, Ended };

    bool openInput(std::unique_ptr<InputMedia> input, const Target& target, const OutputParams& params);
    // Subtitles the output asks for, a file or a stream of the source: burnt in, or carried as
    // a subtitle stream of a re-encoded output.
    void chooseSubtitles(const OutputParams& params, const std::string& path, const Ref<ByteStream>& stream);
    bool openOutput(const Target& target);
    // A copy whose range cuts into its only sound decodes it and codes it again, so that it
    // starts and ends at the sample with a header of its own; a whole one keeps the packets.
    bool codeCutSound();
    void discard();
    void run();
    bool pump();
    bool waitWhilePaused();
    bool cancelled();
    void advance(int64_t time);
    bool onWorker() const { return std::this_thread::get_id() == m_workerId; }
    void joinWorker();
    // Wakes every wait of the run so that it looks at its stop and pause conditions again.
    void wakeWaits();

    const bool m_copy;
    // Whether this run copies packets: a copying converter codes cut sound again.
    bool m_packets = false;
    // What the open wrote with, for an output made again at the start.
    std::string m_targetPath;
    Ref<ByteStream> m_targetStream;
    std::optional<std::string> m_muxer;
    OutputParams::Settings m_settings;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    State m_state = State::Idle;
    bool m_paused = false;
    std::atomic<bool> m_stopRequested{false};
    bool m_finished = false;
    bool m_stopped = false;
    std::string m_error;
    std::atomic<int64_t> m_position{0};
    int64_t m_start = 0;
    int64_t m_length = 0;

    std::unique_ptr<InputMedia> m_input;
    std::unique_ptr<SubtitleTrack> m_subtitles; // burnt into the pictures
    std::unique_ptr<SubtitleStream> m_subtitleStream; // carried as a stream of the output
    // The main file's own settings, items and speed; progress follows the speed of the first
    // kind the output holds.
    std::unique_ptr<ClipLook> m_look;
    int m_progressSpeed = 100;
    std::unique_ptr<TrackSource> m_tracks;
    std::unique_ptr<CompositionSource> m_composition;
    LayerFrameCallback m_layerCallback = nullptr;
    void* m_layerContext = nullptr;
    std::unique_ptr<OutputMedia> m_output;
    // Only one caller at a time may join the worker; m_workerId is set under m_mutex.
    std::mutex m_joinMutex;
    std::thread m_worker;
    std::thread::id m_workerId;
};

} // namespace codrava
