/*
 * Group manager parented to the given QObject, whose setGroupInfoList discards the map it is
 * passed.
 */
#include "timeline/view/QTLBlockGroupManager.h"

QTLBlockGroupManager::QTLBlockGroupManager(QObject* parent)
    : QObject(parent)
{
}

QTLBlockGroupManager::~QTLBlockGroupManager() = default;

void QTLBlockGroupManager::setGroupInfoList(QMap<int, QList<QMediaBlockChunk*> >) {}
