#include "timeline/view/QTLMenuManager.h"

QTLMenuManager::QTLMenuManager(QObject* parent)
    : QObject(parent)
{
}

QTLMenuManager::~QTLMenuManager() = default;

void QTLMenuManager::showCustomMediaSignMenu(const QPoint&) {}
void QTLMenuManager::showCustomSpeedMenu(const QPoint&) {}
