#pragma once

#include "history/QHistoryChunk.h"
#include "media/player/QBasePlayControl.h"

// The play bar a general history list talks to: a host's subclass plays the record it is
// given, and asks the list for the next or previous record.
class QHistoryPlayControl : public QBasePlayControl
{
    Q_OBJECT
public:
    explicit QHistoryPlayControl(QWidget* parent = nullptr);
    ~QHistoryPlayControl() override;

    void InitCtrl();

signals:
    void emitPlayerNext();
    void emitPlayerPrevious();
    void emitShowPlayer(bool show);
    void emitPlayChunk(QHistoryChunk* record);
    void emitContinuePlayChunk();
    void emitStopPlay();

public slots:
    virtual void playChunk(QHistoryChunk* record) = 0;
    virtual void continuePlayChunk();
    virtual void stopPlay();
    virtual void showPlayer(bool show);
};
