/*
 * Plays a loaded script onto a socket through the message writer, one step at a time. Open
 * segments are tracked by id with their format and the count of frames sent so far, which gives
 * each sample block its position and lets tones be made in the segment's format. Wave files are
 * loaded once and kept. In realtime mode, sample blocks are held back until their play time comes,
 * measured from a running deadline. play() reports whether the script ran out, closed, exited or
 * lost its peer.
 */
#include "platform/capture-server/SessionPlayer.h"

#include "platform/capture-server/ToneGenerator.h"

#include <cstdio>
#include <thread>

SessionPlayer::SessionPlayer(int socket, bool realtime)
    : m_writer(socket), m_realtime(realtime), m_due(std::chrono::steady_clock::now())
{
}

SessionPlayer::Outcome SessionPlayer::play(const ServerScript &script)
{
    using Step = ServerScript::Step;
    for (const Step &step : script.steps()) {
        bool sent = true;
        switch (step.kind) {
        case Step::Segment:
            // Reusing an open id replaces its entry and starts its frame count again from 0.
            m_segments.insert(step.id, Segment{step.format, step.rate, step.channels, 0});
            sent = m_writer.newSegment(step.id, step.bundle, step.process, step.format, step.rate,
                                       step.channels, step.layout);
            break;
        case Step::Samples:
            sent = sendSamples(step);
            break;
        case Step::State:
            sent = m_writer.playState(step.id, step.playing);
            break;
        case Step::End:
            sent = m_writer.endSegment(step.id);
            m_segments.remove(step.id);
            break;
        case Step::Wait:
            // The writer is flushed before sleeping so the peer has everything sent so far during
            // the pause. Resetting the deadline afterwards stops realtime pacing from sending a
            // burst to make up for the waited time.
            sent = m_writer.flush();
            std::this_thread::sleep_for(std::chrono::duration<double>(step.seconds));
            m_due = std::chrono::steady_clock::now();
            break;
        case Step::Close:
            return m_writer.flush() ? Closed : PeerGone;
        case Step::Exit:
            // Exit ends the run whether or not the flush reached the peer.
            m_writer.flush();
            return Exit;
        }
        if (!sent)
            return PeerGone;
    }
    return m_writer.flush() ? Finished : PeerGone;
}

// A file that fails to load is not cached, so each later use tries again and prints the error
// again.
const WaveFile *SessionPlayer::wave(const QString &path)
{
    auto found = m_waves.find(path);
    if (found == m_waves.end()) {
        WaveFile file;
        QString error;
        if (!file.load(path, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return nullptr;
        }
        found = m_waves.insert(path, file);
    }
    return &found.value();
}

bool SessionPlayer::sendSamples(const ServerScript::Step &step)
{
    auto found = m_segments.find(step.id);
    if (found == m_segments.end()) {
        std::fprintf(stderr, "samples for segment %lld, which is not open\n", static_cast<long long>(step.id));
        // A missing segment, file or tone format is reported on stderr and skipped; only a failed
        // send means the peer is gone.
        return true;
    }
    Segment &segment = found.value();
    if (!step.wav.isEmpty()) {
        const WaveFile *file = wave(step.wav);
        if (!file)
            return true;
        const QByteArray &samples = file->samples();
        const int frameBytes = file->bytesPerFrame();
        // Example: 512 frames of 16-bit stereo (4 bytes a frame) make 2048-byte blocks, with a
        // shorter last block.
        const qsizetype blockBytes = qsizetype(step.frames) * frameBytes;
        for (qsizetype at = 0; at < samples.size(); at += blockBytes) {
            const int size = int(std::min(blockBytes, samples.size() - at));
            if (!sendBlock(step.id, segment, samples.constData() + at, size, size / frameBytes))
                return false;
        }
        return true;
    }
    if (ToneGenerator::bytesPerSample(segment.format) == 0 || segment.rate < 1 || segment.channels < 1) {
        std::fprintf(stderr, "segment %lld has no format a tone can be made in\n", static_cast<long long>(step.id));
        return true;
    }
    ToneGenerator tone(step.tone, step.amplitude, segment.format, segment.rate, segment.channels);
    // Rounds to whole frames: 0.5 s at 44100 Hz gives 22050 frames, sent as 43 blocks of 512 and
    // one of 34.
    qint64 left = qint64(step.seconds * segment.rate + 0.5);
    QByteArray block;
    while (left > 0) {
        const int frames = int(std::min<qint64>(left, step.frames));
        block.clear();
        tone.generate(frames, block);
        if (!sendBlock(step.id, segment, block.constData(), block.size(), frames))
            return false;
        left -= frames;
    }
    return true;
}

bool SessionPlayer::sendBlock(qint64 id, Segment &segment, const char *data, int size, int frames)
{
    // Earlier messages are flushed before waiting, so they reach the peer on time. The deadline
    // starts when the player is made, so the first block goes out at once, and each block moves it
    // on by its length (512 frames at 48000 Hz is about 10.7 ms).
    if (m_realtime && segment.rate > 0) {
        if (!m_writer.flush())
            return false;
        std::this_thread::sleep_until(m_due);
        m_due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(double(frames) / segment.rate));
    }
    // The block is stamped with the segment's frame position before it. The count advances even
    // when the send fails.
    const bool sent = m_writer.frameData(id, segment.frames, data, size);
    segment.frames += frames;
    return sent;
}
