/*
 * Base host strategy for the timeline menus. It stores a back pointer to its manager and answers
 * null to every menu request, so the timeline shows nothing of its own there. A subclass overrides
 * only the requests it wants to take over, and the data pointer goes unused here.
 */
#include "timeline/view/QTLMenuManagerDelegate.h"

QTLMenuManagerDelegate::QTLMenuManagerDelegate(QObject* parent)
    : QObject(parent)
{
}

QTLMenuManagerDelegate::~QTLMenuManagerDelegate() = default;

void QTLMenuManagerDelegate::setTLMenuManager(QTLMenuManager* manager) { m_manager = manager; }
QTLMenuManager* QTLMenuManagerDelegate::tlMenuManager() const { return m_manager; }

QMenu* QTLMenuManagerDelegate::showMenu(const QPoint&, QTrackItemChunk*, QMediaBlockChunk*, void*) { return nullptr; }
QMenu* QTLMenuManagerDelegate::showHeaderMenu(const QPoint&, QTrackItemChunk*, void*) { return nullptr; }
QMenu* QTLMenuManagerDelegate::showTransitionMenu(const QPoint&, QTransitionBridgeChunk*, void*) { return nullptr; }

QMenu* QTLMenuManagerDelegate::showSpeedMenuState(const QPoint&, QMediaBlockChunk*, qint64, qint64, qint64, void*)
{
    return nullptr;
}

QMenu* QTLMenuManagerDelegate::showMediaSignMenuState(const QPoint&, QMediaBlockChunk*, QTimeSignInfo*, void*)
{
    return nullptr;
}
