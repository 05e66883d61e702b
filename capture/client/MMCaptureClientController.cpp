/*
 * Parses each message the socket delivers and forwards it to the delegate as one call. Every
 * message starts with a 12-byte little-endian header, a 64-bit segment id and then a 32-bit type,
 * and the body after it is laid out by that type. The constructor starts the socket at once, and
 * the destructor ends it. A message too short for its type, or of an unknown type, is dropped
 * without a call.
 */
#include "capture/client/MMCaptureClientController.h"

#include "capture/channel/CMCaptureAudioFormat.h"
#include "capture/channel/CMCaptureFrameData.h"
#include "capture/channel/CMCaptureProcessInfo.h"
#include "capture/channel/CaptureMessageType.h"
#include "capture/client/MMCaptureClientDelegate.h"

#include <QtEndian>
#include <cstring>

namespace {

constexpr int kHeaderSize = 12;          // segment id, type
// The 12-byte header plus the 20 bytes of integers; the identifier's zero byte is checked
// separately below.
constexpr int kSmallestNewSegment = 32;
constexpr int kNewSegmentIntegers = 20;  // after the identifier's zero byte
constexpr int kSmallestFrameData = 20;
constexpr int kSmallestPlayState = 16;

qint32 int32At(const char *data, int offset)
{
    return qFromLittleEndian<qint32>(data + offset);
}

} // namespace

MMCaptureClientController::MMCaptureClientController(quint16 port, MMCaptureClientDelegate *delegate)
    : m_delegate(delegate)
    , m_socket(std::make_unique<MMIPCSocket>(MMIPCSocket::Client, port ? port : DefaultPort,
                                             static_cast<MMIPCSocketDelegate *>(this)))
{
    m_socket->start();
}

MMCaptureClientController::~MMCaptureClientController()
{
    // Ends the link inside the body, while this object is still whole, so a disconnect reported by
    // the socket still reaches a live controller.
    m_socket.reset();
}

bool MMCaptureClientController::isConnected() const
{
    return true;
}

void MMCaptureClientController::ipcSocketDidRecvData(const char *data, int dataSize)
{
    if (!m_delegate || !data || dataSize < kHeaderSize)
        return;
    const qint64 segmentId = qFromLittleEndian<qint64>(data);
    switch (int32At(data, 8)) {
    case CaptureMessageNewSegment: {
        // A body that is too short is dropped before any field is read.
        if (dataSize < kSmallestNewSegment)
            return;
        // The identifier must end inside the body, with the five integers after it.
        const void *zero = std::memchr(data + kHeaderSize, 0, size_t(dataSize - kHeaderSize));
        if (!zero)
            return;
        // Offset of the first integer, just past the zero byte. For the identifier "ab", the zero
        // sits at 14, so integers is 15, the message needs at least 35 bytes, and the process id
        // is read at 15 and the channel layout at 31.
        const int integers = int(static_cast<const char *>(zero) - data) + 1;
        if (dataSize - integers < kNewSegmentIntegers)
            return;
        CMCaptureProcessInfo process;
        process.processId = int32At(data, integers);
        // Points into the received message, ending at the zero found above; it is not copied.
        process.bundleIdentifier = data + kHeaderSize;
        CMCaptureAudioFormat format;
        format.sampleFormat = int32At(data, integers + 4);
        format.sampleRate = int32At(data, integers + 8);
        format.channels = int32At(data, integers + 12);
        format.channelLayout = int32At(data, integers + 16);
        // This channel carries no video, so that format is always null.
        m_delegate->CCNewSegment(segmentId, &process, nullptr, &format);
        break;
    }
    case CaptureMessageEndSegment:
        m_delegate->CCEndSegment(segmentId);
        break;
    case CaptureMessageFrameData: {
        if (dataSize < kSmallestFrameData)
            return;
        CMCaptureFrameData frame;
        // Bytes 12 to 19 hold the value, and the samples start at byte 20. A 1044-byte message
        // therefore carries 1024 bytes of samples.
        frame.value = qFromLittleEndian<qint64>(data + kHeaderSize);
        frame.frameType = CMCaptureFrameData::Audio;
        frame.samples = reinterpret_cast<const uint8_t *>(data + kSmallestFrameData);
        frame.byteCount = dataSize - kSmallestFrameData;
        m_delegate->CCRecvFrameData(segmentId, &frame);
        break;
    }
    case CaptureMessagePlayState:
        if (dataSize < kSmallestPlayState)
            return;
        // Any nonzero integer at offset 12 means playing.
        m_delegate->CCStateChanged(segmentId, int32At(data, kHeaderSize) != 0);
        break;
    default:
        break;
    }
}

void MMCaptureClientController::ipcSocketDisconnected()
{
    if (m_delegate)
        m_delegate->CCDisconnected();
}
