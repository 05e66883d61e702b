/*
 * Routes timeline context-menu actions. showMenuState hands the position, track and block to the
 * delegate set by setMenuDelegate. The copy, paste, delete and clear-sign actions reach the track
 * view through the parent QRNTimeLineWgt. When the parent is not a QRNTimeLineWgt, each of these
 * actions returns early.
 */
#include "timeline/view/QTLMenuManager.h"

#include "timeline/effects/QTLMediaSignEventFilter.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLMenuManagerDelegate.h"
#include "timeline/view/QTimeSignView.h"
#include "timeline/view/QTrackView.h"

QTLMenuManager::QTLMenuManager(QObject* parent)
    : QObject(parent)
{
}

QTLMenuManager::~QTLMenuManager() = default;

void QTLMenuManager::setMenuDelegate(QTLMenuManagerDelegate* delegate)
{
    m_delegate = delegate;
    // The delegate gets a back pointer to this manager; passing null clears the delegate without
    // notifying the previous one.
    if (delegate)
        delegate->setTLMenuManager(this);
}

QTLMenuManagerDelegate* QTLMenuManager::menuDelegate() const { return m_delegate; }
QList<QMenu*> QTLMenuManager::trackMenus() const { return {}; }
// qobject_cast yields null when the parent is missing or of another type.
QRNTimeLineWgt* QTLMenuManager::timeline() const { return qobject_cast<QRNTimeLineWgt*>(parent()); }

QMenu* QTLMenuManager::showMenuState(const QPoint& pos, QTrackItemChunk* track, QMediaBlockChunk* block)
{
    // Without a delegate no menu is built and null is returned, and the fourth argument passed on
    // is always null.
    return m_delegate ? m_delegate->showMenu(pos, track, block, nullptr) : nullptr;
}

void QTLMenuManager::copySelectBkChunk()
{
    if (QRNTimeLineWgt* wgt = timeline())
        wgt->trackViewView()->copyBlockChunk();
}

void QTLMenuManager::pasteBkChunk()
{
    if (QRNTimeLineWgt* wgt = timeline())
        wgt->trackViewView()->pasteBlockChunk();
}

void QTLMenuManager::deleteSelectBkChunk()
{
    if (QRNTimeLineWgt* wgt = timeline())
        wgt->trackViewView()->deleteAllSelectBlock();
}

void QTLMenuManager::showCustomMediaSignMenu(const QPoint&) {}
void QTLMenuManager::showCustomSpeedMenu(const QPoint&) {}

void QTLMenuManager::actClearAllSign()
{
    auto* wgt = qobject_cast<QRNTimeLineWgt*>(parent());
    if (!wgt)
        return;
    // The bracket is built with the timeline's undo manager and this action's name before either
    // clear, and it lives until the function returns, so both clears run inside its lifetime.
    QRNTLUndoBracket bracket(wgt->undoManager(), QStringLiteral("QTLMenuManager::actClearAllSign"));
    // The sign filter is only requested when the track view exists.
    if (QTLMediaSignEventFilter* filter = wgt->trackViewView() ? wgt->trackViewView()->mediaSignFilter() : nullptr)
        filter->clear();
    // Also clears the time sign view when the timeline has one.
    if (QTimeSignView* strip = wgt->timeSignView())
        strip->clear();
}
