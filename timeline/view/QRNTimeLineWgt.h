#pragma once

#include "timeline/model/blockMediaType.h"

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QWidget>

class QAuxiliaryLineDelegate;
class QMediaBlockChunk;
class QPoint;
class QRNTLTrackIndexMgr;
class QRNTLUndoManager;
class QScrollBar;
class QTLBlockGroupManager;
class QTLMenuManager;
class QTLPlayControl;
class QTimeSignView;
class QTimeTickView;
class QTimelinePrivate;
class QTrackHeaderView;
class QTrackItemChunk;
class QTrackManager;
class QTrackModel;
class QTrackSortModel;
class QTrackView;

// The timeline: the one widget a host puts into its window. It creates and owns every part
// of the timeline, lays them out, wires them together and keeps the structural tracks (the
// reverse track, the main track and the two placeholders) in place.
//
// Tracks are addressed three ways: the source row (position in the track manager's list and
// the track's id), the shown row (row of the sort model, as the views show it) and the valid
// index (the number the user sees).
class QRNTimeLineWgt : public QWidget
{
    Q_OBJECT

public:
    // The kind of a new track; every track is alike for now.
    enum TrackItemType
    {
        TrackItemNormal = 0
    };

    // A non-zero main-track mode gives the timeline a main track.
    explicit QRNTimeLineWgt(int mainTrackMode, QWidget* parent = nullptr);
    ~QRNTimeLineWgt() override;

    // Empties the timeline and rebuilds its first tracks; records nothing.
    void recreateRefresh();

    QTimeTickView* timeTickView();
    QTrackView* trackViewView();
    QTrackHeaderView* trackHeaderView();
    QTLPlayControl* playControl();
    QTimeSignView* timeSignView();
    QAuxiliaryLineDelegate* auxiliaryLineDelegate();
    // With true a reference is added for the caller, who gives it back with release.
    QTrackManager* trackManager(bool addRef);
    QTLMenuManager* menuManager();
    QTLBlockGroupManager* groupManager();
    QRNTLUndoManager* undoManager();
    QRNTLTrackIndexMgr* trackIndexManager();
    // The one time/pixel converter of the timeline.
    QTimelinePrivate* TimelineInfo();
    QScrollBar* verticalScrollBar();
    QScrollBar* horizontalScrollBar();
    QWidget* toolAreaWidget();
    QTrackModel* trackModel();
    QTrackSortModel* trackSortModel();

    void setTickViewHeight(int height);
    void setHeaderWidth(int width);
    void resizeRowSection(int row, int height);
    // The widget takes the tool-area widget and deletes it with itself.
    void setToolAreaWidget(QWidget* widget);
    void setTLShortcutEnabled(bool enabled);
    bool getTLShortcutEnabled();
    void setVerticalScrollBar(QScrollBar* bar);
    // The host keeps its bar: it is never deleted here, also when replaced.
    void setHorizontalScrollBar(QScrollBar* bar);
    bool setTimelineFixedMode(qint64 length);
    void setFixedTimeLeght(qint64 length);

    void showCustomContextMenu(const QPoint& pos);
    void showCustomHeaderMenu(const QPoint& pos);
    void showCustomTransitionMenu(const QPoint& pos);
    void showCustomSpeedMenu(const QPoint& pos);

    // Structural tracks.
    void setReverse(bool reverse);
    bool getIsReverse();
    void refreshReverseTrack(bool on);
    void initMainTrack();
    QTrackItemChunk* mainTrack();
    // True when it inserted a placeholder.
    bool refreshEmptyTrack();
    void setEmptyTrackHide(bool hide);
    bool isEmptyTrackHide();
    void setEmptyReverseTrackHide(bool hide);
    bool isEmptyReverseTrackHide();
    void delectEmptyTrack();

    // Track changes; rows are shown rows unless said otherwise.
    // Inserts at a source row; null for a row outside 0..count.
    QTrackItemChunk* insertTrackItemChunk(TrackItemType type, int sourceRow);
    QTrackItemChunk* addTrackItemChunk(TrackItemType type);
    void removeTrackItemChunk(int row);
    void setRowTrackVisible(int row, bool visible);
    void setRowTrackLocked(int row, bool locked);
    void setRowTrackMuted(int row, bool muted);
    bool getRowTrackVisible(int row, bool& visible);
    bool getRowTrackLocked(int row, bool& locked);
    bool getRowTrackMuted(int row, bool& muted);
    void setHeadViewClickSelectMedia(bool enable);

    QTrackItemChunk* trackItemChunkAt(int row);
    int indexOf(QTrackItemChunk* track);
    QModelIndex indexForRow(int row);
    int sourceToSortIndex(int sourceRow);
    int sortToSourceIndex(int sortRow);
    int trackItemCount();
    void refreshModel();
    void refreshRow(int row);
    void refreshTrackItem(QTrackItemChunk* track);
    void refreshLastRow();

    // Blocks. Null when the track refuses (the fixed main track) or the duration is below 1.
    QMediaBlockChunk* addTrackBlockChunk(QTrackItemChunk* track, qint64 duration, qint64 start, blockMediaType type,
                                         qint64 trimLeft, qint64 trimRight);
    QMediaBlockChunk* creatMediaBlock(qint64 duration, blockMediaType type);
    // A new block, not on a track, with the given block's data.
    QMediaBlockChunk* copyCreateBlockChunk(QMediaBlockChunk* block);
    // Adds unattached blocks at the playhead, on the first row free for all of them.
    bool addBlockChunkToPlayTime(QMediaBlockChunk* block, bool searchBelow, int startRow);
    bool addBlockChunkToPlayTime(QList<QMediaBlockChunk*>& blocks, bool searchBelow, int startRow);
    // The host makes the blocks of a drop here; the track view places them.
    QMediaBlockChunk* addDragFileBlockChunk(qint64 duration, blockMediaType type);
    // Ends a drop of outside media in one undo event.
    void dropFinishRefresh();
    void initMediaChunkTrimInfo(QMediaBlockChunk* block, qint64 trimLeft, qint64 trimRight);
    bool addBlockChunkRefresh(QTrackItemChunk* track, QMediaBlockChunk* block, bool refresh);
    // Takes the block off its track without deleting it.
    bool removeBlockChunkRefresh(QTrackItemChunk* track, QMediaBlockChunk* block, bool refresh);
    void refreshBlockData(QMediaBlockChunk* block);
    QMediaBlockChunk* addMainFixedBlockChunk(qint64 duration, blockMediaType type);
    void setMainTrackObstinate(bool fixed);
    // Switches to editing the sub-tracks of a combined block; there is no way back.
    bool setCombinedMediaEdit(QMediaBlockChunk* block);
    QMediaBlockChunk* getCombinedMediaChunk();
    bool addMediaToCombined(QMediaBlockChunk* block);

public slots:
    void setTrackVisible(const QModelIndex& index, bool visible);
    void setTrackLocked(const QModelIndex& index, bool locked);
    void setTrackAudioMute(const QModelIndex& index, bool muted);
    void setTrackName(const QModelIndex& index, QString name);
    void trackMoveTo(int fromRow, int toRow);
    QTrackItemChunk* getEmptyTrack(bool reverseEmpty = false);
    void onDisableTrack(const QModelIndex& index);
    void onUndisableTrack(const QModelIndex& index);
    void onLockedTrack(const QModelIndex& index);
    void onUnLockedTrack(const QModelIndex& index);
    void onAudioOnTrack(const QModelIndex& index);
    void onAudioOffTrack(const QModelIndex& index);
    void trackClicked(int row);
    void timeTickScaleChange();
    void timeTickFixedChange();
    void barRangeChange(int min, int max);
    void HScrollBarPressed();
    void HScrollBarReleased();
    void setHScrorllStartValue(int value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void initViewParts();
    void connectVerticalBar(QScrollBar* bar);
    void connectHorizontalBar(QScrollBar* bar);
    void reLocation();
    void registerHeaderControls(QTrackItemChunk* track);
    void setButtonHidden(QTrackItemChunk* track, int button, bool hidden);
    void switchEvent(const QString& name, const QModelIndex& index, int which, bool on);

    struct Private;
    Private* d;
};
