#include "capture/targets/QAppItem.h"

#include "platform/workspace/Workspace.h"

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
    // A desktop entry's file is named by its id; the user knows it by the name it shows.
    m_appName = appFilePath.endsWith(QLatin1String(".desktop")) ? platform::Workspace::applicationName(appFilePath)
                                                                : QFileInfo(appFilePath).baseName();
}

bool QAppItem::operator!=(const QAppItem& other) const
{
    if (m_appFilePath.trimmed() != other.m_appFilePath.trimmed())
        return true;
    return m_appId != other.m_appId;
}
