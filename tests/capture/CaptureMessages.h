#pragma once

#include <QByteArray>
#include <QtEndian>
#include <initializer_list>

// Builds capture message bodies as the capture server lays them out (little-endian, unpadded).
namespace CaptureMessages {

template <typename T>
inline QByteArray le(T value)
{
    QByteArray bytes(int(sizeof(T)), Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

inline QByteArray ints(std::initializer_list<qint32> values)
{
    QByteArray bytes;
    for (qint32 value : values)
        bytes += le(value);
    return bytes;
}

inline QByteArray body(qint64 segmentId, qint32 type, const QByteArray &payload = QByteArray())
{
    return le(segmentId) + le(type) + payload;
}

} // namespace CaptureMessages
