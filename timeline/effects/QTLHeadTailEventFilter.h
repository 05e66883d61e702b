#pragma once

#include "timeline/model/blockMediaType.h"
#include "timeline/view/QTLBaseTrackViewEventFilter.h"

#include <QtGlobal>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QEffectHeadTailChunk;
class QEvent;
class QMediaBlockChunk;
class QMimeData;
class QTLHeadTailDelegate;
class QTLHeadTailManager;
class QTrackItemChunk;

// The head/tail effect filter of the track view: drops of effects from the host onto the
// head (left half) or the tail (right half) of a block, deletion of the selected effects,
// effect lengths kept in step after trims, and the operations the head/tail commands replay
// through. It owns the timeline's head/tail manager.
class QTLHeadTailEventFilter : public QTLBaseTrackViewEventFilter
{
    Q_OBJECT

public:
    explicit QTLHeadTailEventFilter(QWidget* trackView);
    ~QTLHeadTailEventFilter() override;


    QTLHeadTailManager* headTailManager();
    QTLHeadTailDelegate* headTailDelegate();
    // The effect a drag shows; the host describes it (kind and duration) in answer to
    // emitDragAddHeadTail.
    QEffectHeadTailChunk* dragHeadTailChunk();
    // Deletes every selected head/tail effect, as one undo step.
    void deleteSelectHeadTailChunk();
    void resetHeadTailCheckState();
    void setMediaOperateHide(bool hide);
    // With the ratio mode on, effects follow their block's length when it is trimmed.
    void setMediaOperateChangeRatio(bool follow);
    bool getMediaOperateChangeRatio();
    // Whether the block's head and tail follow its duration by ratio.
    bool getIsChangeRatioFollowParent(QMediaBlockChunk* block);

    // Replay operations of the head/tail commands; none records a command itself.
    bool addHeadTailRefresh(QMediaBlockChunk* block, QEffectHeadTailChunk* effect, bool notify);
    void removeHeadTailChunk(QEffectHeadTailChunk* effect, bool notify);
    bool changeHeadTailCheck(QEffectHeadTailChunk* effect, int state);
    bool changeHeadTailDurtion(QEffectHeadTailChunk* effect, qint64 duration);

    bool dragEnterEvent(QDragEnterEvent* event) override;
    bool dragMoveEvent(QDragMoveEvent* event) override;
    bool dragLeaveEvent(QDragLeaveEvent* event) override;
    bool dropEvent(QDropEvent* event) override;
    // The row of the nearest track with a block that takes the kinds, or -1.
    int fineAcceptHeadTail(QPoint pos, QFlags<blockMediaType> kinds);
    bool checkTrackAcceptHeadTail(QTrackItemChunk* track, QFlags<blockMediaType> kinds);
    bool dragHeadTailToTrack(QPoint pos);
    bool dragHeadTailToMediaChunk(QMediaBlockChunk* block, int x);
    bool dropHeadTailChange();
    // The longest effect that end of the block may have.
    qint64 getHeadTailMaxRangeForMediaChunk(QMediaBlockChunk* block, bool head);

    void syncEffectRatioToTime(QMediaBlockChunk* block);
    void syncEffectTimeToRatio(QMediaBlockChunk* block);

public slots:
    void mediaOperateStart();
    void mediaOperateEnd();
    void mediaOperatedTrimChange(QMediaBlockChunk* block, int operation);

signals:
    // A head/tail effect is dragged in from outside: the receiver describes it.
    void emitDragAddHeadTail(QMimeData* data);

private:
    void repaint();
    // Takes the preview off the block it is shown on.
    void detachPreview();

    struct Private;
    Private* d;
};
