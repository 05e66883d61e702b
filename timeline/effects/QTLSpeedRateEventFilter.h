#pragma once

#include "timeline/effects/QTLSpeedRateInfo.h"
#include "timeline/view/QTLBaseTrackViewEventFilter.h"

#include <QList>
#include <QtGlobal>

class QEvent;
class QMediaBlockChunk;
class QPoint;

// The speed editing filter of the track view, and the conversions between a block's play
// time and its source time across its speed sections.
class QTLSpeedRateEventFilter : public QTLBaseTrackViewEventFilter
{
    Q_OBJECT

public:
    // The part of a span relative to a block's window.
    enum sectionLogic
    {
        SectionBeforeWindow = 0,
        SectionInsideWindow = 1,
        SectionAfterWindow = 2
    };

    explicit QTLSpeedRateEventFilter(QWidget* trackView);
    ~QTLSpeedRateEventFilter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Stores the sections on the block (its own ones when the list is empty; the list then
    // receives them) and turns its play trims into source trims.
    static bool initMediaMultiSpeedData(QMediaBlockChunk* block, QList<QTLSpeedRateInfo>& sections);
    // The same for a block at one speed whose whole source plays over speedRateTime
    // (-1: the block's own, 0: the source duration).
    bool initMediaSpeedData(QMediaBlockChunk* block, qint64 speedRateTime);
    // Splits the section under an untrimmed play time into its parts before, inside and
    // after the block's window.
    bool getMediaSectionTrimInfo(QMediaBlockChunk* block, qint64 time, qint64& before, qint64& inside, qint64& after);
    qint64 getMediaValidDuration(QMediaBlockChunk* block, qint64 start, qint64 length, sectionLogic part);

    // The block under a track-view point and the section under it: its start, source and
    // play durations.
    bool getMediaSpeedForPos(const QPoint& pos, QMediaBlockChunk** block, qint64& sectionStart,
                             qint64& sourceDuration, qint64& playDuration);
    void setMediaSpeedDuration(QMediaBlockChunk* block, qint64 sectionStart, qint64 playDuration);
    void deleteMediaSpeed(QMediaBlockChunk* block, qint64 sectionStart);

public slots:
    void deletedBlockChunk(QMediaBlockChunk* block, bool released) override;
    void mediaOperatedTrimChange(QMediaBlockChunk* block, int operation);
};
