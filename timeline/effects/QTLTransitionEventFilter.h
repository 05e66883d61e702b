#pragma once

#include "timeline/view/QTLBaseTrackViewEventFilter.h"

#include <QtGlobal>

class QEvent;
class QMediaBlockChunk;
class QRNTLUndoManager;
class QTLTransitionManager;

// The transition filter of the track view.
class QTLTransitionEventFilter : public QTLBaseTrackViewEventFilter
{
    Q_OBJECT

public:
    explicit QTLTransitionEventFilter(QWidget* trackView);
    ~QTLTransitionEventFilter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    QRNTLUndoManager* undoManager() override;
    void showBlockTip(bool show, QPoint& pos, QString text) override;

    QTLTransitionManager* transitionManager();
    void resetTransCheckState();
    void deleteSelectTransitionChunk();
    // Deletes every bridge whose two blocks no longer touch.
    void deleteDisconnectBridge(bool refresh);
    // The neighbour that touches the block exactly and supports transitions.
    QMediaBlockChunk* findBridgeChunkForLogic(QMediaBlockChunk* block, bool previous);
    qint64 getTransMaxRangeForMediaChunk(QMediaBlockChunk* block, bool head);
};
