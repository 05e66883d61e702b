#pragma once

#include "timeline/model/blockMediaType.h"

#include <QModelIndex>
#include <QWidget>

class QAuxiliaryLineDelegate;
class QMediaBlockChunk;
class QPoint;
class QRNTLUndoManager;
class QTLBlockGroupManager;
class QTLMenuManager;
class QTLPlayControl;
class QTimeSignView;
class QTimelinePrivate;
class QTrackItemChunk;
class QTrackManager;
class QTrackView;

// The timeline: the one widget a host puts into its window. It creates and owns every part
// of the timeline and wires them together.
class QRNTimeLineWgt : public QWidget
{
    Q_OBJECT

public:
    // A non-zero main-track mode gives the timeline a main track.
    explicit QRNTimeLineWgt(int mainTrackMode, QWidget* parent = nullptr);
    ~QRNTimeLineWgt() override;

    // The one time/pixel converter of the timeline.
    QTimelinePrivate* TimelineInfo();
    QRNTLUndoManager* undoManager();
    QTrackView* trackViewView();
    // With true a reference is added for the caller.
    QTrackManager* trackManager(bool addRef);
    QTLBlockGroupManager* groupManager();
    QTLPlayControl* playControl();
    QTimeSignView* timeSignView();
    QAuxiliaryLineDelegate* auxiliaryLineDelegate();
    QTLMenuManager* menuManager();

    // Rows: source rows of the track model, shown rows of the sort model.
    QTrackItemChunk* trackItemChunkAt(int viewRow);
    int sourceToSortIndex(int sourceRow);
    int sortToSourceIndex(int sortRow);
    QModelIndex indexForRow(int sortRow);
    int indexOf(QTrackItemChunk* track);
    void removeTrackItemChunk(int sortRow);
    void refreshTrackItem(QTrackItemChunk* track);

    QMediaBlockChunk* creatMediaBlock(qint64 duration, blockMediaType type);
    // A new block, not on a track, with the given block's data.
    QMediaBlockChunk* copyCreateBlockChunk(QMediaBlockChunk* block);
    bool addBlockChunkRefresh(QTrackItemChunk* track, QMediaBlockChunk* block, bool refresh);
    // Takes the block off its track without deleting it.
    bool removeBlockChunkRefresh(QTrackItemChunk* track, QMediaBlockChunk* block, bool refresh);

    void showCustomTransitionMenu(const QPoint& pos);
    void showCustomSpeedMenu(const QPoint& pos);

public slots:
    void setTrackVisible(const QModelIndex& index, bool visible);
    void setTrackLocked(const QModelIndex& index, bool locked);
    void setTrackAudioMute(const QModelIndex& index, bool muted);
    void setTrackName(const QModelIndex& index, QString name);
    void trackMoveTo(int fromRow, int toRow);
};
