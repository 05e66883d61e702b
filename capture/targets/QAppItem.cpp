#include "capture/targets/QAppItem.h"

#include <QFileInfo>

namespace {
// Entries travel by value in queued signals between threads.
const int g_appItemType = qRegisterMetaType<QAppItem>("QAppItem");
} // namespace

QAppItem::QAppItem() = default;
QAppItem::QAppItem(const QAppItem& other) = default;
QAppItem& QAppItem::operator=(const QAppItem& other) = default;

void QAppItem::setAppFilePath(const QString& appFilePath)
{
    m_appFilePath = appFilePath;
    m_appName = QFileInfo(appFilePath).baseName();
}

bool QAppItem::operator!=(const QAppItem& other) const
{
    if (m_appFilePath.trimmed() != other.m_appFilePath.trimmed())
        return true;
    return m_appId != other.m_appId;
}
