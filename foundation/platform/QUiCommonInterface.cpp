/*
 * Gives the UI static helpers over POSIX and the platform layer: clocks and sleeps in
 * microseconds, revealing a file, power commands, the system version text, recursive folder
 * clearing and the stay-on-top flag. The functions keep no state of their own. clearFolder checks
 * its folder with lstat and then hands the contents to a recursive helper that works bottom-up.
 */
#include "foundation/platform/QUiCommonInterface.h"

#include "platform/system-info/SystemInfo.h"
#include "platform/system-info/SystemPower.h"
#include "platform/workspace/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <cerrno>
#include <ctime>
#include <sys/stat.h>
#include <sys/time.h>

namespace {

// Removes the folder's contents depth first, so each subfolder is emptied before rmdir is tried on
// it. If something inside a subfolder stays, rmdir fails and the subfolder stays too.
void clearInside(const QString& folder)
{
    // What the listing offers: entries the user may read and write, hidden
    // ones included. Links are entries of their own and are never descended.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        struct stat status;
        // lstat rather than QFileInfo decides the type, so a link to a folder counts as a link. An
        // entry that vanished since the listing is skipped.
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        if (S_ISLNK(status.st_mode)) {
            // A link is removed before the access check, whatever the rights on its target are.
            QFile::remove(path);
            continue;
        }
        if (!entry.isReadable() || !entry.isWritable())
            continue;
        if (S_ISDIR(status.st_mode)) {
            clearInside(path);
            QDir().rmdir(path);
        } else {
            QFile::remove(path);
        }
    }
}

} // namespace

qint64 QUiCommonInterface::getSystemTime()
{
    struct timespec now {};
    // Example: tv_sec 2 and tv_nsec 500000 give 2000500. Without a monotonic clock the wall clock
    // stands in, and the wall clock can be set back or forward.
    if (clock_gettime(CLOCK_MONOTONIC, &now) == 0)
        return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    return getDateTime();
}

qint64 QUiCommonInterface::getDateTime()
{
    struct timeval now {};
    if (gettimeofday(&now, nullptr) != 0)
        return 0;
    // tv_usec is already in microseconds, so it is added as it is.
    return qint64(now.tv_sec) * 1000000 + now.tv_usec;
}

void QUiCommonInterface::Sleep(qint64 microseconds)
{
    if (microseconds <= 0)
        return;
    struct timespec rest {};
    // Example: 1500000 becomes 1 s and 500000000 ns. The modulo keeps tv_nsec below one billion,
    // which nanosleep requires.
    rest.tv_sec = time_t(microseconds / 1000000);
    rest.tv_nsec = long(microseconds % 1000000) * 1000;
    // A signal cuts the sleep short; sleep on for what remains.
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

QString QUiCommonInterface::normalizeRevealPath(const QString& path)
{
    QString text = path;
    // Example: a//b\c becomes a/b/c.
    text.replace(QStringLiteral("//"), QStringLiteral("/"));
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text;
}

void QUiCommonInterface::showFileInFolder(const char* utf8Path)
{
    if (!utf8Path)
        return;
    platform::Workspace::revealFile(normalizeRevealPath(QString::fromUtf8(utf8Path)));
}

void QUiCommonInterface::shutdownComputer()
{
    platform::SystemPower::powerOff();
}

void QUiCommonInterface::sleepComputer()
{
    platform::SystemPower::suspend();
}

QString QUiCommonInterface::SystemVersionInfo()
{
    const platform::SystemInfoSnapshot info = platform::SystemInfo::current();
    if (info.kernelRelease.isEmpty())
        return QStringLiteral("Unkown");
    // The text is built from the numeric parts; kernelRelease only decides whether anything is
    // known. Example: 6, 1 and 0 give "Linux 6.1.0", and a distribution name D gives "D (Linux
    // 6.1.0)".
    const QString kernel = QStringLiteral("Linux %1.%2.%3").arg(info.major).arg(info.minor).arg(info.patch);
    return info.distribution.isEmpty() ? kernel : QStringLiteral("%1 (%2)").arg(info.distribution, kernel);
}

// The path is taken by reference but only read. An empty path, a missing one or one that is not a
// directory does nothing.
void QUiCommonInterface::clearFolder(QString& path, bool removeItself)
{
    struct stat status;
    // A link in the folder's place is not the folder: nothing behind it is touched.
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return;
    clearInside(path);
    if (removeItself)
        QDir().rmdir(path);
}

bool QUiCommonInterface::getDiskSpace(const QString& path, quint64& total, quint64& free)
{
    Q_UNUSED(path);
    Q_UNUSED(total);
    Q_UNUSED(free);
    return false;
}

void QUiCommonInterface::setWindowTopHint(QWidget& widget, bool on)
{
    // Returning when the flag already matches avoids the hide and show that setWindowFlag causes.
    if (widget.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // Changing a window's flags hides it; a shown window is shown again.
    const bool visible = widget.isVisible();
    widget.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        widget.show();
}
