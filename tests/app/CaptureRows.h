#pragma once

// Recordings for capture-list tests, made the way the capture engine hands them over.
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/waveform/ACAudioDataInfo.h"
#include "media/analysis/QVEBaseMediaAnalyzer.h"
#include "media/setting/QBaseVEMediaSetting.h"

#include <QtEndian>
#include <QVector>

namespace CaptureRows {

// One waveform block: a 44-byte header with the byte count at 40, then 16-bit samples.
inline ACAudioDataInfo block(qint16 amplitude, int samples = 2048)
{
    const int bytes = samples * 2;
    auto* data = new uint8_t[size_t(44 + bytes)]();
    qToLittleEndian<quint32>(quint32(bytes), data + 40);
    for (int i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16(i % 2 ? amplitude : -amplitude), data + 44 + 2 * i);
    return ACAudioDataInfo{data, 22050};
}

// A recording with a title, a state, a duration in microseconds and a waveform that is loud
// unless `silent`.
inline QCaptureMediaChunk* make(const QString& title, QCaptureMediaChunk::CaptureState state,
                                qint64 duration = 5000000, bool silent = false, qint64 created = 0)
{
    auto* chunk = new QCaptureMediaChunk;
    chunk->SetTitle(title.toStdString());
    chunk->setDuration(duration);
    chunk->setCreateTime(created);
    for (int i = 0; i < 8; ++i)
        chunk->addAudioData(block(silent ? 0 : 20000));
    chunk->setState(state);
    return chunk;
}

// A finished recording of `file`, captured in `captured`, described as the capture engine
// describes it when the segment ends.
inline QCaptureMediaChunk* fromFile(const QString& title, const QString& file, const QXBFormatInfo& captured,
                                    double seconds)
{
    auto* chunk = new QCaptureMediaChunk;
    const qint64 duration = qint64(seconds * 1000000);
    chunk->SetTitle(title.toStdString());
    chunk->setLocation(file.toStdString());
    chunk->setDuration(duration);
    chunk->setCaptureFormatInfo(captured);
    QBaseVEMediaInfo media;
    QXBSrcVideoInfo source;
    {
        QVEBaseMediaAnalyzer analyzer(file, nullptr);
        analyzer.getVEMediaInfo(media, -1);
        analyzer.getSrcVideoInfo(source, -1);
    }
    media.m_path = file;
    source.m_duration = duration;
    source.m_sourceValue2 = duration;
    chunk->setSrcVideoInfo(source);
    chunk->setVideoMediaInfo(media);
    chunk->setState(QCaptureMediaChunk::Captured);
    return chunk;
}

} // namespace CaptureRows
