// CodecRecognizer: music recognition. No recognition service exists for this
// build, so a recognizer listens to its track or file, completes, and finds nothing.
#pragma once

#include "platform/codec/Track.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace codrava {

class Recognizer : public CodecObject {
public:
    static constexpr Kind kKind = Kind::Recognizer;

    Recognizer();
    ~Recognizer() override;

    bool openTrack(const Ref<Track>& track);
    bool openFile(const std::string& path);
    bool start();
    bool isCompleted() const { return m_completed.load(); }
    void stop();
    void reset();

private:
    void listen();

    std::mutex m_mutex;
    // Only one caller at a time may join the listener; start() takes it before m_mutex.
    std::mutex m_joinMutex;
    Ref<Track> m_track;
    bool m_fileOpened = false;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_completed{false};
    std::thread m_listener;
};

} // namespace codrava
