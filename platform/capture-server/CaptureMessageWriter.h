#pragma once

#include <QByteArray>
#include <cstdint>

// Frames capture messages onto a connected socket: each body scrambled and followed by the
// terminator. Messages are gathered and sent in large writes.
class CaptureMessageWriter
{
public:
    explicit CaptureMessageWriter(int socket);

    bool newSegment(int64_t segmentId, const QByteArray &bundleIdentifier, int32_t processId,
                    int32_t sampleFormat, int32_t sampleRate, int32_t channels, int32_t layout);
    bool endSegment(int64_t segmentId);
    bool frameData(int64_t segmentId, int64_t value, const char *samples, int size);
    bool playState(int64_t segmentId, bool playing);
    // Sends what is gathered; false once the peer has gone.
    bool flush();

    static void scramble(char *data, int size);

private:
    void begin(int64_t segmentId, int32_t type);
    void append(const void *data, int size);
    bool finish();

    int m_socket;
    QByteArray m_pending;
    int m_bodyStart = 0;
    bool m_failed = false;
};
