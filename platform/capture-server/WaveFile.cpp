/*
 * Reads a whole WAV file into memory and walks the RIFF chunks after the 12-byte header. It takes
 * channels, rate, frame size and encoding from a "fmt " chunk and the samples from the first
 * "data" chunk after it. The encoding and bit depth become the same sample format codes that
 * ToneGenerator::bytesPerSample takes. load returns false with a message when the file cannot be
 * opened or the header is wrong, when the format is missing, short or unsupported, when samples
 * come before the format, or when there is no data chunk.
 */
#include "platform/capture-server/WaveFile.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>

namespace {

constexpr quint16 kFormatPcm = 1;
constexpr quint16 kFormatFloat = 3;
// For the extensible tag, the real encoding is the first two bytes of the sub-format field, at
// offset 24 of the chunk.
constexpr quint16 kFormatExtensible = 0xFFFE;

// The packed sample format code of the codec library for a WAV encoding; -1 when it has none.
int formatCode(quint16 tag, int bits)
{
    // Only 8, 16 and 32-bit PCM map to a code; 24-bit PCM gives -1 and the file is rejected.
    if (tag == kFormatPcm) {
        switch (bits) {
        case 8: return 0;
        case 16: return 1;
        case 32: return 2;
        default: return -1;
        }
    }
    if (tag == kFormatFloat)
        return bits == 32 ? 3 : bits == 64 ? 4 : -1;
    return -1;
}

} // namespace

bool WaveFile::load(const QString &path, QString *error)
{
    // Writes the reason only when the caller asked for one; returning false lets each check end
    // with return fail(...).
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return fail(QStringLiteral("%1 is not a WAV file").arg(path));

    bool haveFormat = false;
    qsizetype offset = 12;
    // Each chunk is a 4-byte id, a little-endian 32-bit size and its body; the walk stops once
    // fewer than 8 bytes remain for a header.
    while (offset + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(offset, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + offset + 4);
        const qsizetype body = offset + 8;
        // A declared size that runs past the end of the file is cut to what is there: size 1000
        // with 600 bytes left gives 600.
        const qsizetype available = std::min<qsizetype>(qsizetype(size), bytes.size() - body);
        if (id == "fmt ") {
            if (available < 16)
                return fail(QStringLiteral("%1: short format chunk").arg(path));
            const char *fmt = bytes.constData() + body;
            quint16 tag = qFromLittleEndian<quint16>(fmt);
            m_channels = qFromLittleEndian<quint16>(fmt + 2);
            m_sampleRate = int(qFromLittleEndian<quint32>(fmt + 4));
            m_bytesPerFrame = qFromLittleEndian<quint16>(fmt + 12);
            const int bits = qFromLittleEndian<quint16>(fmt + 14);
            if (tag == kFormatExtensible && available >= 26)
                tag = qFromLittleEndian<quint16>(fmt + 24); // the sub-format's leading field
            m_sampleFormat = formatCode(tag, bits);
            // The frame size must match the channels and depth, e.g. stereo 16-bit needs 4. This
            // also makes m_bytesPerFrame nonzero for the division below.
            if (m_sampleFormat < 0 || m_channels < 1 || m_sampleRate < 1
                || m_bytesPerFrame != m_channels * bits / 8)
                return fail(QStringLiteral("%1: unsupported sample format").arg(path));
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return fail(QStringLiteral("%1: samples before the format").arg(path));
            // Keeps whole frames only: 1003 bytes at 4 bytes per frame keeps 1000.
            m_samples = bytes.mid(body, available - available % m_bytesPerFrame);
            return true;
        }
        // Chunks are padded to an even length, so a body of 7 bytes puts the next header 8 bytes
        // after the body's start.
        offset = body + qsizetype(size) + (size & 1);
    }
    return fail(QStringLiteral("%1: no samples").arg(path));
}
