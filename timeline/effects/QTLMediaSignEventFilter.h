#pragma once

#include "timeline/view/QTLBaseTrackViewEventFilter.h"

#include <QList>
#include <QtGlobal>
#include <vector>

class QAuxiliaryLineDelegate;
class QEvent;
class QKeyEvent;
class QMediaBlockChunk;
class QTimeSignInfo;

// The in-block marker filter of the track view.
class QTLMediaSignEventFilter : public QTLBaseTrackViewEventFilter
{
    Q_OBJECT

public:
    explicit QTLMediaSignEventFilter(QWidget* trackView);
    ~QTLMediaSignEventFilter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The in-block marker under a track-view point, and its block.
    QTimeSignInfo* fineOpearteSign(const QPoint& pos, QMediaBlockChunk** block);
    void getAllMediaNearSignPos(QList<qint64>& times, QMediaBlockChunk* block);
    void getMediaValidSignTime(QMediaBlockChunk* block, std::vector<qint64>& times);
    void removeMediaSign(QMediaBlockChunk* block, QTimeSignInfo* sign);
    void clear();
    void keyPress(QKeyEvent* event);
    void keyRelease(QKeyEvent* event);
    void updateNearLine(QAuxiliaryLineDelegate* overlay);

public slots:
    void deletedBlockChunk(QMediaBlockChunk* block, bool released) override;

signals:
    // Asks the host to edit an in-block marker.
    void emitEditSign(QMediaBlockChunk* block, QTimeSignInfo* sign);
};
