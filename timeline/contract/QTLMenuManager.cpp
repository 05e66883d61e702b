#include "timeline/view/QTLMenuManager.h"

#include "timeline/effects/QTLMediaSignEventFilter.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTimeSignView.h"
#include "timeline/view/QTrackView.h"

QTLMenuManager::QTLMenuManager(QObject* parent)
    : QObject(parent)
{
}

QTLMenuManager::~QTLMenuManager() = default;

void QTLMenuManager::showCustomMediaSignMenu(const QPoint&) {}
void QTLMenuManager::showCustomSpeedMenu(const QPoint&) {}

void QTLMenuManager::actClearAllSign()
{
    auto* wgt = qobject_cast<QRNTimeLineWgt*>(parent());
    if (!wgt)
        return;
    QRNTLUndoBracket bracket(wgt->undoManager(), QStringLiteral("QTLMenuManager::actClearAllSign"));
    if (QTLMediaSignEventFilter* filter = wgt->trackViewView() ? wgt->trackViewView()->mediaSignFilter() : nullptr)
        filter->clear();
    if (QTimeSignView* strip = wgt->timeSignView())
        strip->clear();
}
