#include "platform/codec/Recognizer.h"

#include "platform/codec/DemuxSource.h"
#include "platform/codec/StreamIo.h"

namespace codrava {

Recognizer::Recognizer() : CodecObject(kKind) {}

Recognizer::~Recognizer() { stop(); }

bool Recognizer::openTrack(const Ref<Track>& track)
{
    if (!track || track->type() != Track::Type::Audio)
        return false;
    stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_track = track;
    m_fileOpened = false;
    m_completed = false;
    return true;
}

bool Recognizer::openFile(const std::string& path)
{
    DemuxSource source;
    if (!source.openFile(path, this))
        return false;
    stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_track = Ref<Track>();
    m_fileOpened = true;
    m_completed = false;
    return true;
}

bool Recognizer::start()
{
    std::lock_guard<std::mutex> join(m_joinMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_listener.joinable() || (!m_track && !m_fileOpened))
        return false;
    if (m_fileOpened) {
        // The whole file was there to listen to: the answer is ready at once.
        m_completed = true;
        return true;
    }
    m_stopRequested = false;
    // It listens for as long as the recording lasts, which no library-wide interrupt ends.
    setLibraryInterruptible(false);
    m_listener = std::thread([this] { listen(); });
    return true;
}

void Recognizer::listen()
{
    // Taking the frames keeps the track's queue small; the end frame completes.
    Track::Queued frame;
    while (m_track->pop(frame, [this] { return m_stopRequested.load() || StreamIo::aborted(this); })) {
        if (frame.end) {
            m_completed = true;
            return;
        }
    }
}

void Recognizer::stop()
{
    m_stopRequested = true;
    Ref<Track> track;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        track = m_track;
    }
    if (track)
        track->wake();
    std::lock_guard<std::mutex> join(m_joinMutex);
    if (m_listener.joinable() && m_listener.get_id() != std::this_thread::get_id())
        m_listener.join();
}

void Recognizer::reset()
{
    stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_completed = false;
    m_track = Ref<Track>();
    m_fileOpened = false;
}

} // namespace codrava
