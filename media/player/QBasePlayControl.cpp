/*
 * Holds the default bodies of the control bar's optional slots. All of them do nothing except
 * playFinished, which raises emitStop.
 */
#include "media/player/QBasePlayControl.h"

QBasePlayControl::QBasePlayControl(QWidget* parent)
    : QWidget(parent)
{
}

QBasePlayControl::~QBasePlayControl() = default;

void QBasePlayControl::setPlayRendererVolumeSlider(uint)
{
}

void QBasePlayControl::playFinished()
{
    // A player view that is connected to this control therefore handles the end of play as a stop.
    emit emitStop();
}

void QBasePlayControl::setFrameBtnEnable(bool)
{
}

void QBasePlayControl::setPlayerOpenStart()
{
}

void QBasePlayControl::setPlayerOpenFinish()
{
}
