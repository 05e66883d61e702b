#pragma once

// A level block as the codec library hands it over: a 44-byte WAV-style header with the
// sample rate at byte 24 and the byte length of the values at byte 40, then 16-bit values.

#include <QByteArray>
#include <QVector>

#include <cstdint>
#include <cstring>

inline QByteArray levelBlock(const QVector<uint16_t>& values, uint32_t rate = 44100)
{
    char header[44] = {};
    const uint32_t length = uint32_t(values.size() * 2);
    std::memcpy(header + 24, &rate, 4);
    std::memcpy(header + 40, &length, 4);
    QByteArray block(header, sizeof header);
    block.append(reinterpret_cast<const char*>(values.constData()), int(length));
    return block;
}
