/*
 * Builds audio-only capture recordings in the Captured state for the cutter tests, and reads their
 * clip lists back as start and duration pairs in seconds. make() sets the chunk's duration and
 * source duration from the given seconds, and appends one edit info per clip. When a file is
 * given, the analyzer first fills the media and source descriptions from it. clipsOf() reverses
 * the seconds-to-microseconds conversion so that tests can compare clip lists as plain numbers.
 */
#pragma once

// Recordings for cutter tests, described as the capture engine describes a finished one.
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/records/QXBBaseMediaEditInfo.h"
#include "media/analysis/QVEBaseMediaAnalyzer.h"
#include "media/analysis/QXBSrcVideoInfo.h"
#include "media/records/QBaseVEMediaInfo.h"

#include <QList>
#include <QPair>

#include <memory>

namespace CutterRecordings {

// Start and duration in seconds.
using Clip = QPair<double, double>;

// Rounds to the nearest microsecond for non-negative seconds; e.g. 65.25 gives 65250000.5,
// truncated to 65250000, and a product just under a whole number still rounds up to it.
inline qint64 us(double seconds) { return qint64(seconds * 1000000 + 0.5); }

// A recording of `seconds`; with a file, its description is the analyzer's.
inline std::unique_ptr<QCaptureMediaChunk> make(const QString& title, double seconds, const QList<Clip>& clips = {},
                                                const QString& file = QString())
{
    auto chunk = std::make_unique<QCaptureMediaChunk>();
    chunk->SetTitle(title.toStdString());
    chunk->setDuration(us(seconds));
    QBaseVEMediaInfo media;
    QXBSrcVideoInfo source;
    source.m_hasVideo = false;
    source.m_hasAudio = true;
    if (!file.isEmpty()) {
        chunk->setLocation(file.toStdString());
        QVEBaseMediaAnalyzer analyzer(file, nullptr);
        analyzer.getVEMediaInfo(media, -1);
        analyzer.getSrcVideoInfo(source, -1);
        media.m_path = file;
    }
    // Set after the analyzer so the given length replaces whatever it read from the file.
    source.m_duration = us(seconds);
    chunk->setSrcVideoInfo(source);
    chunk->setVideoMediaInfo(media);
    chunk->setState(QCaptureMediaChunk::Captured);
    // Each clip becomes one heap-allocated edit info, appended in the given order with its start
    // and duration in microseconds.
    for (const Clip& clip : clips) {
        auto* info = new QXBBaseMediaEditInfo;
        info->setStartTime(quint64(us(clip.first)));
        info->setDuration(quint64(us(clip.second)));
        chunk->mediaInfoList()->append(info);
    }
    return chunk;
}

// Divides by 1000000, so a clip made as {20, 65.25} reads back as {20.0, 65.25}.
inline QList<Clip> clipsOf(const QList<QXBBaseMediaEditInfo*>& list)
{
    QList<Clip> clips;
    for (const QXBBaseMediaEditInfo* info : list)
        clips.append({double(info->startTime()) / 1000000, double(info->duration()) / 1000000});
    return clips;
}

} // namespace CutterRecordings
