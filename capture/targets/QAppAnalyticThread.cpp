#include "capture/targets/QAppAnalyticThread.h"

#include "capture/utils/QACUtils.h"
#include "capture/utils/QAppCommonUtils.h"
#include "foundation/paths/QRNProjectPath.h"

#include <QFileInfo>
#include <QMutexLocker>

namespace {
// Installed desktop entries are applications as bundles are.
const QString kSupportedSuffixes = QStringLiteral(".app;.desktop;");
} // namespace

QAppAnalyticThread::QAppAnalyticThread(QObject* parent) : QThread(parent) {}

QAppAnalyticThread::~QAppAnalyticThread()
{
    // A thread object destroyed while its thread runs takes the program down.
    stopAddFile();
}

void QAppAnalyticThread::startAddFile(const QStringList& paths)
{
    stopAddFile();
    m_stop = false;
    m_pathList = paths;
    {
        QMutexLocker lock(&m_mutex);
        m_failedList.clear();
        m_appItems.clear();
    }
    start(InheritPriority);
}

void QAppAnalyticThread::stopAddFile()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stop = true;
    }
    wait();
}

void QAppAnalyticThread::getAppInfos(QVector<QAppItem>& items)
{
    QMutexLocker lock(&m_mutex);
    items = m_appItems;
}

QStringList QAppAnalyticThread::getFailedList()
{
    QMutexLocker lock(&m_mutex);
    return m_failedList;
}

int QAppAnalyticThread::OperatState()
{
    QMutexLocker lock(&m_mutex);
    return m_operatState;
}

void QAppAnalyticThread::run()
{
    {
        QMutexLocker lock(&m_mutex);
        m_operatState = Running;
    }
    QVector<QAppItem> items;
    QStringList failed;
    for (const QString& path : qAsConst(m_pathList)) {
        if (m_stop)
            break;
        QString appPath = getAppPath(path);
        QRNProjectPath::formatPath(appPath);
        if (appPath.isEmpty()) {
            failed << path;
            continue;
        }
        QAppItem item;
        const QString icon = getIconPath(appPath);
        item.setAppFilePath(appPath);
        item.setIconPath(icon);
        items.append(item);
    }
    int state = Finished;
    {
        QMutexLocker lock(&m_mutex);
        if (m_stop) {
            // A stopped pass gives nothing: a newer one takes its place.
            state = Stopped;
        } else {
            m_appItems = items;
            m_failedList = failed;
        }
        m_operatState = state;
    }
    emit emitFinished(state);
    emit emitExited();
}

QString QAppAnalyticThread::getAppPath(const QString& path)
{
    QString appPath = path;
    if (QFileInfo(path).isSymLink())
        appPath = QAppCommonUtils::getShortCut(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo::exists(appPath) && isSupportFile(appPath))
        return appPath;
    return QString();
}

QString QAppAnalyticThread::getIconPath(const QString& path)
{
    return QACUtils::getIconPath(path);
}

bool QAppAnalyticThread::isSupportFile(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    return isSupportSuffix(path.mid(dot));
}

bool QAppAnalyticThread::isSupportSuffix(const QString& suffix)
{
    return kSupportedSuffixes.contains(suffix.toLower() + QLatin1Char(';'));
}
