/*
 * Play control widget whose setCurrentTime ignores the time it is given.
 */
#include "timeline/view/QTLPlayControl.h"

QTLPlayControl::QTLPlayControl(QWidget* parent)
    : QWidget(parent)
{
}

QTLPlayControl::~QTLPlayControl() = default;

void QTLPlayControl::setCurrentTime(qint64) {}
