#pragma once

#include "capture/client/MMCaptureClientDelegate.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <memory>

// Records what a capture client reports, from whichever thread it reports on: one line per
// callback, and per segment the number and MD5 digest of the sample bytes received.
class CaptureEventLog : public MMCaptureClientDelegate
{
public:
    ~CaptureEventLog() override;

    void CCNewSegment(int64_t segmentId, const CMCaptureProcessInfo *process,
                      const CMCaptureVideoFormat *video, const CMCaptureAudioFormat *audio) override;
    void CCEndSegment(int64_t segmentId) override;
    void CCRecvFrameData(int64_t segmentId, const CMCaptureFrameData *frame) override;
    void CCStateChanged(int64_t segmentId, bool playing) override;
    void CCDisconnected() override;

    // Frame lines are kept only when asked for: long streams would flood the log.
    void setLogFrames(bool on);
    // The samples themselves are kept only when asked for, likewise.
    void setKeepSamples(bool on);
    QByteArray samples(qint64 segmentId) const;
    QStringList lines() const;
    int count(const QString &line) const;
    qint64 bytes(qint64 segmentId) const;
    QByteArray md5(qint64 segmentId) const;
    // The values of the frame messages of a segment must be their sample positions.
    bool valuesContinuous(qint64 segmentId) const;
    void clear();

private:
    struct Segment
    {
        Segment() : hash(new QCryptographicHash(QCryptographicHash::Md5)) {}
        std::shared_ptr<QCryptographicHash> hash;
        qint64 bytes = 0;
        qint64 expectedValue = 0;
        int frameBytes = 0;
        bool continuous = true;
        QByteArray digest;
        QByteArray samples;
    };

    void add(const QString &line);

    mutable QMutex m_mutex;
    QStringList m_lines;
    QHash<qint64, Segment> m_segments;
    bool m_logFrames = true;
    bool m_keepSamples = false;
};
