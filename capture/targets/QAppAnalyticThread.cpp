/*
 * Runs a queue of numbered requests on one worker thread. startAddFile appends under the mutex and
 * starts the thread only when none is serving; run takes requests off the front and turns each
 * path into a bundle path and an icon. The mutex guards the queue, the serving flag and the state.
 * The atomic stop flag is checked between paths, and only startAddFile clears it, before starting
 * a new thread.
 */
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

QAppAnalyticThread::QAppAnalyticThread(QObject* parent) : QThread(parent)
{
    // emitFinished carries a Pass across threads, so queued delivery needs the type registered.
    qRegisterMetaType<QAppAnalyticThread::Pass>("QAppAnalyticThread::Pass");
}

QAppAnalyticThread::~QAppAnalyticThread()
{
    // A thread object destroyed while its thread runs takes the program down.
    stopAddFile();
}

int QAppAnalyticThread::startAddFile(const QStringList& paths)
{
    bool idle;
    int number;
    {
        QMutexLocker lock(&m_mutex);
        // Numbers rise from 1 under the lock, so each pass gets its own number, in queue order.
        number = ++m_lastNumber;
        m_requests.append(Request{number, paths});
        // Only the caller that turns serving from false to true starts the thread, so two callers
        // never both start it.
        idle = !m_serving;
        m_serving = true;
    }
    if (idle) {
        // A thread that found nothing more to do may still be on its way out.
        wait();
        // Cleared before start, so an earlier stop does not end the new passes.
        m_stop = false;
        start(InheritPriority);
    }
    return number;
}

void QAppAnalyticThread::stopAddFile()
{
    {
        QMutexLocker lock(&m_mutex);
        // Set under the mutex, so run's locked check after a pass sees it no later than the pass's
        // end.
        m_stop = true;
    }
    wait();
    QMutexLocker lock(&m_mutex);
    // Cleared only after the thread has ended, so the next startAddFile starts it again. When the
    // thread never ran, wait returns at once.
    m_serving = false;
}

int QAppAnalyticThread::OperatState()
{
    QMutexLocker lock(&m_mutex);
    return m_operatState;
}

void QAppAnalyticThread::run()
{
    for (;;) {
        Request request;
        {
            QMutexLocker lock(&m_mutex);
            // After a stop the passes not yet begun still come through here: each reports Stopped.
            if (m_requests.isEmpty()) {
                // Cleared in the same locked step that finds the queue empty. A request added
                // after this sees the thread as idle and restarts it, and its wait covers this
                // exit.
                m_serving = false;
                return;
            }
            request = m_requests.takeFirst();
            m_operatState = Running;
        }
        Pass pass;
        pass.number = request.number;
        for (const QString& path : qAsConst(request.paths)) {
            // Stopping takes effect between paths; a path already being resolved is finished
            // first.
            if (m_stop)
                break;
            QString appPath = getAppPath(path);
            QRNProjectPath::formatPath(appPath);
            // Empty when the path is missing, has no supported suffix, or is a link whose target
            // is missing or unsupported.
            if (appPath.isEmpty()) {
                pass.failed << path;
                continue;
            }
            QAppItem item;
            const QString icon = getIconPath(appPath);
            item.setAppFilePath(appPath);
            item.setIconPath(icon);
            pass.items.append(item);
        }
        int state = Finished;
        {
            QMutexLocker lock(&m_mutex);
            if (m_stop) {
                // A stopped pass gives nothing.
                state = Stopped;
                pass.items.clear();
                pass.failed.clear();
            }
            m_operatState = state;
        }
        emit emitFinished(state, pass);
        // Sent after every pass, not only when the thread ends.
        emit emitExited();
    }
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
    // The suffix runs from the last dot, so "/a/Foo.app" gives ".app", while "/a/b.c/file" gives
    // ".c/file", which is refused.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    return isSupportSuffix(path.mid(dot));
}

bool QAppAnalyticThread::isSupportSuffix(const QString& suffix)
{
    // Appending ';' makes only whole entries match, and lowering makes ".APP" match too. ".ap"
    // becomes ".ap;", which is not in the list.
    return kSupportedSuffixes.contains(suffix.toLower() + QLatin1Char(';'));
}
