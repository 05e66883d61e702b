#pragma once

#include <QString>

// One output format as the user picked it from a preset: container, suffix, encoders,
// sizes, rates and which parameters follow the source.
class QXBFormatInfo
{
public:
    // Bits of m_autoFlags: the parameter follows the source.
    enum AutoFlag : quint32 {
        AutoVideoCodec = 0x001,
        AutoVideoSize = 0x002,
        AutoFrameRate = 0x004,
        AutoVideoBitrate = 0x008,
        AutoAudioCodec = 0x010,
        AutoChannels = 0x020,
        AutoSampleRate = 0x040,
        AutoAudioBitrate = 0x080,
        AutoBitDepth = 0x100,
    };

    QXBFormatInfo();
    virtual ~QXBFormatInfo();

    virtual void reset();

    bool operator==(const QXBFormatInfo& other) const;
    bool operator!=(const QXBFormatInfo& other) const;

    void PrintValueText() const;

    bool m_audioOnly;
    bool m_sameFormatAsSource;
    bool m_lossless;
    bool m_sameParamsAsSource;
    quint32 m_quality; // 0: the bit rates are used
    QString m_formatName; // container short name, e.g. "mp3", "mkv"
    QString m_suffix;
    QString m_videoEncoder; // encoder key, e.g. "H264"
    quint32 m_width;
    quint32 m_height;
    quint32 m_frameRateNum;
    quint32 m_frameRateDen;
    quint32 m_videoBitrate; // bit/s
    QString m_audioEncoder; // encoder key, e.g. "MP3 "
    quint32 m_channels;
    quint32 m_sampleRate;
    quint32 m_audioBitrate; // bit/s
    quint32 m_bitDepth;
    quint32 m_autoFlags;
    QString m_category;
    QString m_mediaType;
    QString m_encoderName;
};
