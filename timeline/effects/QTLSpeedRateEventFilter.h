#pragma once

#include "timeline/effects/QTLSpeedRateInfo.h"
#include "timeline/view/QTLBaseTrackViewEventFilter.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class QEvent;
class QMediaBlockChunk;
class QMouseEvent;
class QPoint;
class QSize;
class QTLSpeedRateDelegate;
class QTimerEvent;
struct TLMediaMultiSpeed;
struct TLMediaTimeSpeed;

// The speed editing filter of the track view: the edits of a block's speed sections, the
// gestures on the speed strip, and the conversions between a block's play time and its
// source time across its sections. Times of sections are untrimmed play times, measured from
// the start of the block's first section.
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

    // Section edits. Each refuses (false, nothing changed) a block without speed editing.
    // Cuts the section under the time in two, or inserts a freeze frame there; recorded as
    // an added section, not repainted.
    bool addSpeedInfo(QMediaBlockChunk* block, qint64 time, bool freeze);
    // addSpeedInfo on the first selected block under a timeline time of each track.
    bool addSpeedInfoSelectedForTime(qint64 time, bool freeze);
    // Freeze frames at the playhead in the selected blocks, one undo step.
    void addSpeedInfoSelected();
    bool addSpeedToMedia(QMediaBlockChunk* block, qint64 time, bool freeze);
    // The section under the time plays at normal speed again; a freeze frame goes.
    bool restoreMediaSpeedInfo(QMediaBlockChunk* block, qint64 time);
    bool deleteMediaSpeed(QMediaBlockChunk* block, qint64 time);
    // The section under the time gets a new play duration, within the speed limits, the
    // next block, the fixed timeline length and the block's minimum duration.
    bool changeChunkSpeedInfo(QMediaBlockChunk* block, qint64 time, qint64 playDuration);
    bool setMediaSpeedDuration(QMediaBlockChunk* block, qint64 time, qint64 playDuration);
    // The whole block at one speed (source / play); the speed reached is written back. The
    // block's new duration, 0 when nothing was done.
    qint64 setMediaFileSpeedRate(QMediaBlockChunk* block, double& rate);
    // The block's single speed through the play duration of its whole source; the value
    // reached is written back.
    bool changeMediaSpeed(QMediaBlockChunk* block, qint64& speedRateTime);
    // Records one change of a block's sections as one undo step named by the text.
    void takeSpeedCommands(QMediaBlockChunk* block, TLMediaMultiSpeed& before, TLMediaMultiSpeed& after, QString text);
    // Apply an undo record: times, then sections or the single speed.
    void refreshMediaMultiSpeedInfo(QMediaBlockChunk* block, TLMediaMultiSpeed* state);
    void refreshMediaSpeedTimeInfo(QMediaBlockChunk* block, TLMediaTimeSpeed* speed);
    bool getTimeIsCanSpeedEnable(QMediaBlockChunk* block, qint64 time);
    QTLSpeedRateDelegate* speedRateDelegate();

    // The block whose speed strip lies under a viewport point.
    QMediaBlockChunk* fineOpearteMediaChunk(const QPoint& pos);
    // The section of the block under a viewport point; nearEnd when the point lies within
    // 2 pixels left of the section's visible right edge.
    bool getOpearteMediaSection(QMediaBlockChunk* block, const QPoint& pos, qint64& sectionStart,
                                qint64& sourceDuration, qint64& playDuration, bool& nearEnd);
    // Both lookups at once; the block is written only when a section is found.
    bool getMediaSpeedForPos(const QPoint& pos, QMediaBlockChunk** block, qint64& sectionStart,
                             qint64& sourceDuration, qint64& playDuration);
    void showSpeedTipsInfo();
    // The drag that just ended, as one undo step.
    void mouseOperateRelaseUndo();
    // The auto-scroll period in ms for a pointer at a viewport point: faster the further
    // beyond the edge; -1 inside the viewport.
    static int autoScrollInterval(const QPoint& pos, const QSize& viewport);

public slots:
    void deletedBlockChunk(QMediaBlockChunk* block, bool released) override;
    // Keeps the source trims right after a block's edge was dragged.
    void mediaOperatedTrimChange(QMediaBlockChunk* block, int operation);

protected:
    bool mousePress(QMouseEvent* event) override;
    bool mouseMove(QMouseEvent* event) override;
    bool mouseRelease(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void refreshView();
    void emitSpeedMultiChange(QMediaBlockChunk* block);
    void takeState(QMediaBlockChunk* block, TLMediaMultiSpeed& state);

    struct Private;
    Private* d;
};
