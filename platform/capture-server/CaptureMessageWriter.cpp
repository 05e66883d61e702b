/*
 * Frames each message as a little-endian segment id and type plus a body, all scrambled, then a
 * plain five-byte terminator, appending to one pending buffer. The buffer is written to the socket
 * only once it reaches 256 KiB or a caller flushes. Once a send fails the writer stays failed, and
 * every later flush returns false.
 */
#include "platform/capture-server/CaptureMessageWriter.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cerrno>
#include <sys/socket.h>

namespace {

// Must equal the recorder's constant.
constexpr quint8 kScrambleConstant = 0x5A;
constexpr int kFlushSize = 256 * 1024;

template <typename T>
void appendLittleEndian(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, int(sizeof(T)));
}

} // namespace

CaptureMessageWriter::CaptureMessageWriter(int socket)
    : m_socket(socket)
{
    m_pending.reserve(2 * kFlushSize);
}

void CaptureMessageWriter::scramble(char *data, int size)
{
    // The key for position i within a block is i plus the constant, truncated to a byte; the table
    // is built once.
    static const auto keys = [] {
        std::array<quint8, 256> table{};
        for (int i = 0; i < 256; ++i)
            table[size_t(i)] = quint8(i + kScrambleConstant);
        return table;
    }();
    // Keys restart every 256 bytes, so byte 300 of a body is XORed with key 44; calling scramble
    // again on the result restores the body.
    for (int block = 0; block < size; block += 256) {
        const int count = std::min(256, size - block);
        char *bytes = data + block;
        for (int i = 0; i < count; ++i)
            bytes[i] = char(quint8(bytes[i]) ^ keys[size_t(i)]);
    }
}

void CaptureMessageWriter::begin(int64_t segmentId, int32_t type)
{
    // Marks where this message starts, so finish scrambles only it and not messages already
    // pending.
    m_bodyStart = m_pending.size();
    appendLittleEndian<qint64>(m_pending, segmentId);
    appendLittleEndian<qint32>(m_pending, type);
}

void CaptureMessageWriter::append(const void *data, int size)
{
    m_pending.append(static_cast<const char *>(data), size);
}

bool CaptureMessageWriter::finish()
{
    scramble(m_pending.data() + m_bodyStart, m_pending.size() - m_bodyStart);
    // The terminator goes on after scrambling and so stays readable; an end-segment message is 12
    // body bytes plus these 5.
    m_pending.append("END\r\n", 5);
    // Below the flush size the message only waits, and success is reported without any send.
    return m_pending.size() < kFlushSize || flush();
}

bool CaptureMessageWriter::newSegment(int64_t segmentId, const QByteArray &bundleIdentifier, int32_t processId,
                                      int32_t sampleFormat, int32_t sampleRate, int32_t channels, int32_t layout)
{
    begin(segmentId, 1);
    append(bundleIdentifier.constData(), bundleIdentifier.size());
    // One zero byte ends the identifier before the five int32 fields.
    append("", 1);
    for (qint32 value : {processId, sampleFormat, sampleRate, channels, layout})
        appendLittleEndian<qint32>(m_pending, value);
    return finish();
}

bool CaptureMessageWriter::endSegment(int64_t segmentId)
{
    begin(segmentId, 2);
    return finish();
}

bool CaptureMessageWriter::frameData(int64_t segmentId, int64_t value, const char *samples, int size)
{
    begin(segmentId, 3);
    appendLittleEndian<qint64>(m_pending, value);
    append(samples, size);
    return finish();
}

bool CaptureMessageWriter::playState(int64_t segmentId, bool playing)
{
    begin(segmentId, 4);
    appendLittleEndian<qint32>(m_pending, playing ? 1 : 0);
    return finish();
}

bool CaptureMessageWriter::flush()
{
    const char *data = m_pending.constData();
    qsizetype left = m_pending.size();
    while (left > 0 && !m_failed) {
        const ssize_t sent = ::send(m_socket, data, size_t(left), MSG_NOSIGNAL);
        // A send interrupted by a signal is retried; any other error, or zero bytes sent, marks
        // the writer failed for good.
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            m_failed = true;
        else
            data += sent, left -= sent;
    }
    // Emptied, not freed: the reserved buffer takes the next messages without growing again.
    m_pending.resize(0);
    // The buffer is emptied even after a failure, so messages that were not sent are dropped
    // rather than kept.
    return !m_failed;
}
