// The recorder's output parameters for a conversion format record, and a conversion of
// a file through them: what capturing and export hand the codec library.
#pragma once

#include "media/analysis/QFormatAnalysisManager.h"
#include "media/analysis/QXBFormatInfo.h"
#include "platform/codec/Codrava.h"

#include <QtTest>

inline CodecOutputParams recorderOutputParams(const QXBFormatInfo& format)
{
    QFormatAnalysisManager vocabulary;
    CodecOutputParams param = Param_Create();
    Param_SetVideoCodec(param, vocabulary.getCodecIDForEncodeKey(format.m_videoEncoder));
    Param_SetAudioCodec(param, vocabulary.getCodecIDForEncodeKey(format.m_audioEncoder));
    if (format.m_channels != 0)
        Param_SetChannels(param, int(format.m_channels));
    if (format.m_sampleRate != 0)
        Param_SetSampleRate(param, int(format.m_sampleRate));
    if (format.m_audioBitrate != 0)
        Param_SetAudioBitrate(param, int(format.m_audioBitrate));
    Param_SetAudioQuality(param, int(format.m_quality));
    switch (format.m_bitDepth) {
    case 16: Param_SetSampleFormat(param, 1); break;
    case 24: Param_SetSampleFormat(param, 2); break;
    case 32: Param_SetSampleFormat(param, 3); break;
    default: break;
    }
    return param;
}

// Converts `source` into `output` in the record's format, the muxer named by the
// record's container; a failure fails the calling test.
inline void convertWithFormat(const QString& source, const QString& output, const QXBFormatInfo& format)
{
    QFormatAnalysisManager vocabulary;
    const QByteArray muxer = vocabulary.getFileFormatForName(format.m_formatName).toUtf8();
    CodecOutputParams param = recorderOutputParams(format);
    CodecConverter converter = Converter_Create(-193);
    const int opened = Converter_OpenFile(converter, source.toUtf8().constData(), output.toUtf8().constData(),
                                          muxer.isEmpty() ? nullptr : muxer.constData(), param);
    Param_Release(param);
    QCOMPARE(opened, 1);
    QCOMPARE(Converter_Start(converter), 1);
    QTRY_VERIFY_WITH_TIMEOUT(Converter_IsFinished(converter), 60000);
    QCOMPARE(Converter_IsStopped(converter), 0);
    Converter_Close(converter);
    Converter_Release(converter);
}
