/*
 * Builds audio-only QXBFormatInfo presets for export tests. preset fixes stereo at 44.1 kHz and
 * 192 kb/s with no reuse of source settings, the named helpers choose the container, suffix and
 * encoder tag, and lossless variants trade the bitrate for a bit depth.
 */
#pragma once

// Output formats the export tests save into.
#include "media/analysis/QXBFormatInfo.h"

namespace ExportPresets {

inline QXBFormatInfo preset(const QString& format, const QString& suffix, const QString& encoder)
{
    QXBFormatInfo p;
    p.m_formatName = format;
    p.m_suffix = suffix;
    p.m_audioOnly = true;
    p.m_sameFormatAsSource = false;
    p.m_sameParamsAsSource = false;
    p.m_autoFlags = 0;
    p.m_audioEncoder = encoder;
    p.m_channels = 2;
    p.m_sampleRate = 44100;
    p.m_audioBitrate = 192000;
    return p;
}

inline QXBFormatInfo mp3() { return preset("mp3", "mp3", "MP3 "); }
inline QXBFormatInfo wav() { return preset("wav", "wav", "PL16"); }
inline QXBFormatInfo aiff() { return preset("aiff", "aiff", "PB16"); }

// Lossless presets, as the catalogue's "16 bit" and "24 bit" entries give them.
inline QXBFormatInfo lossless(const QString& format, const QString& suffix, const QString& encoder, int bits = 16)
{
    QXBFormatInfo p = preset(format, suffix, encoder);
    // Lossless presets carry no bitrate; they are described by the bit depth instead, which is 16
    // unless given.
    p.m_audioBitrate = 0;
    p.m_bitDepth = quint32(bits);
    return p;
}
inline QXBFormatInfo flac(int bits = 16) { return lossless("flac", "flac", "FLAC", bits); }
// Keeps the default 16 bits and saves into an m4a file under the ipod format name.
inline QXBFormatInfo alac() { return lossless("ipod", "m4a", "ALAC"); }

} // namespace ExportPresets
