#pragma once

#include "timeline/view/QTLBaseTrackViewEventFilter.h"

#include <QtGlobal>

#include <memory>
#include <vector>

class QAuxiliaryLineDelegate;
class QEvent;
class QKeyEvent;
class QMediaBlockChunk;
class QMouseEvent;
class QRNTimeLineWgt;
class QTLMediaSignDelegate;
class QTimeSignInfo;
class QUndoCommand;

// The in-block marker filter of the track view: a left press on a marker's button drags it
// within the played part of its block, snapping to block edges, the playhead and other
// markers unless Control alone is held; the release records one change and moves the
// playhead to the marker. Marker times count in the block's media: a marker at m lies at
// timeline time m + play start − trim start.
class QTLMediaSignEventFilter : public QTLBaseTrackViewEventFilter
{
    Q_OBJECT

public:
    explicit QTLMediaSignEventFilter(QWidget* trackView);
    ~QTLMediaSignEventFilter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    bool mousePress(QMouseEvent* event);
    bool mouseRelease(QMouseEvent* event);
    bool mouseMove(QMouseEvent* event);
    bool mouseDoubleClick(QMouseEvent* event);
    bool keyPress(QKeyEvent* event);
    bool keyRelease(QKeyEvent* event);

    // The in-block marker whose button holds a viewport point, and its block.
    QTimeSignInfo* fineOpearteSign(const QPoint& pos, QMediaBlockChunk** block);
    QTLMediaSignDelegate* signDeleagte();

    // A new marker at the block marker time; null for a negative time.
    QTimeSignInfo* addMediaSign(QMediaBlockChunk* block, long long time);
    // A new marker with every field of the record; it keeps the record's id unless another
    // marker of the block has it.
    QTimeSignInfo* addMediaSign(QMediaBlockChunk* block, QTimeSignInfo& record);
    // Only a marker of this block's list is removed and deleted; false otherwise.
    bool removeMediaSign(QMediaBlockChunk* block, QTimeSignInfo* sign);
    bool removeMediaSign(QMediaBlockChunk* block, long long time);
    // Gives the marker every field of the record but its id.
    void changeMediaSignInfo(QMediaBlockChunk* block, QTimeSignInfo* sign, QTimeSignInfo& record);
    int indexOf(QMediaBlockChunk* block, long long time);
    QTimeSignInfo* at(QMediaBlockChunk* block, int index);
    // The block's marker with the id; null when none has it.
    QTimeSignInfo* findMediaSign(QMediaBlockChunk* block, quint64 id);
    void clear();
    void releaseSign();
    void addSignForPlayTime();
    // -1 unless exactly one selected block lies under the playhead; 0 and its marker there;
    // else 1 and a new marker there.
    int addMediaSignOnPlayTime(QTimeSignInfo** sign);
    // The timeline time of a marker time on the block; -1 for a null block.
    qint64 convertMediaTime(QMediaBlockChunk* block, long long time);
    void saveNearPressPos();
    // Appends the timeline times of the played markers of every block but the excepted one.
    void getAllMediaNearSignPos(std::vector<qint64>& times, QMediaBlockChunk* except);
    void getMediaValidSignTime(QMediaBlockChunk* block, std::vector<qint64>& times);
    // The snap line of a dragged marker whose last step snapped.
    void updateNearLine(QAuxiliaryLineDelegate* overlay);
    void showSignTipsInfo();

public slots:
    void deletedBlockChunk(QMediaBlockChunk* block, bool released) override;

signals:
    // Asks the host to edit an in-block marker.
    void emitEditSign(QMediaBlockChunk* block, QTimeSignInfo* sign);

private:
    QRNTimeLineWgt* timeLineWgt();
    void repaint();
    // Pushes the command while an event is open, deletes it otherwise.
    void record(QUndoCommand* command);

    struct Private;
    std::unique_ptr<Private> d;
};
