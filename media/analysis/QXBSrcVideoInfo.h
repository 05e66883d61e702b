#pragma once

#include "media/analysis/QXBFormatInfo.h"

// What the analyzer learned about one program of a source file: the source described
// in the terms of an output format, plus its streams, sizes and disc facts.
class QXBSrcVideoInfo : public QXBFormatInfo
{
public:
    QXBSrcVideoInfo();
    QXBSrcVideoInfo(const QXBSrcVideoInfo& other);
    QXBSrcVideoInfo& operator=(const QXBSrcVideoInfo& other);
    ~QXBSrcVideoInfo() override;

    void reset() override;

    bool operator==(const QXBSrcVideoInfo& other) const;
    bool operator!=(const QXBSrcVideoInfo& other) const;

    // Copies `size` bytes of the video codec's extradata (none for 0 or null).
    void setExtradata(const unsigned char* data, quint32 size);

    QString m_programName;
    qint64 m_startTime; // microseconds; audio-CD tracks
    qint64 m_duration; // microseconds
    qint64 m_sourceValue1;
    qint64 m_sourceValue2;
    bool m_hasVideo;
    bool m_hasAudio;
    bool m_isDisc;
    bool m_isCDTrack;
    int m_videoCodecId;
    int m_audioCodecId;
    QString m_showFormat;
    int m_displayWidth;
    int m_displayHeight;
    qint64 m_fileSize;
    int m_audioStreamCount;
    int m_streamValue2;
    int m_streamValue1;
    quint32 m_extradataSize;
    unsigned char* m_extradata; // owned

private:
    void resetOwnPart();
    void freeExtradata();
};
