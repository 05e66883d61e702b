/*
 * Routes the list's play signals into its own virtual slots, so a host's subclass decides how a
 * record plays. By default, continuing and stopping are re-sent as the base bar's play and stop
 * signals, and showing the player does nothing.
 */
#include "history/QHistoryPlayControl.h"

QHistoryPlayControl::QHistoryPlayControl(QWidget* parent)
    : QBasePlayControl(parent)
{
    // The connections are made once, at construction.
    InitCtrl();
}

QHistoryPlayControl::~QHistoryPlayControl() = default;

void QHistoryPlayControl::InitCtrl()
{
    // The list forwards its own signals into these, so they reach the subclass's slots.
    connect(this, &QHistoryPlayControl::emitPlayChunk, this, &QHistoryPlayControl::playChunk);
    connect(this, &QHistoryPlayControl::emitContinuePlayChunk, this, &QHistoryPlayControl::continuePlayChunk);
    connect(this, &QHistoryPlayControl::emitStopPlay, this, &QHistoryPlayControl::stopPlay);
    connect(this, &QHistoryPlayControl::emitShowPlayer, this, &QHistoryPlayControl::showPlayer);
}

void QHistoryPlayControl::continuePlayChunk() { emit emitPlay(); }
void QHistoryPlayControl::stopPlay() { emit emitStop(); }
void QHistoryPlayControl::showPlayer(bool) {}
