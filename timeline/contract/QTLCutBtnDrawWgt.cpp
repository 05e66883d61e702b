/*
 * Overlay widget that lets mouse events pass through to widgets beneath it; its play-control
 * hookup, time refresh and painting do nothing.
 */
#include "timeline/view/QTLCutBtnDrawWgt.h"

QTLCutBtnDrawWgt::QTLCutBtnDrawWgt(QWidget* parent)
    : QRNWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

QTLCutBtnDrawWgt::~QTLCutBtnDrawWgt() = default;

void QTLCutBtnDrawWgt::setPlayControl(QTLPlayControl*) {}
void QTLCutBtnDrawWgt::playTimeRefresh() {}
void QTLCutBtnDrawWgt::paintEvent(QPaintEvent*) {}
