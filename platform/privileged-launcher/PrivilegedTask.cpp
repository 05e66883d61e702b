/*
 * Starts one program as a child process, either directly or wrapped in an elevation program, and
 * reports how it ended. The elevation mode and the elevation-program override are process-wide and
 * share one mutex; the launch path, arguments, directory and process belong to each task. The
 * expected order is to set the path and arguments, call launch() once, then call waitUntilExit().
 * Only after that do terminationStatus() and exitedNormally() report anything.
 */
#include "platform/privileged-launcher/PrivilegedTask.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace platform {

namespace {
QMutex g_settingsMutex;
PrivilegedTask::Elevation g_elevation = PrivilegedTask::Elevation::Automatic;
QString g_elevationProgram;

// Returns the override when one is set, otherwise pkexec from the PATH. The result is empty when
// neither exists, and launch() reports that as ElevationUnavailable.
QString elevationProgram()
{
    QMutexLocker lock(&g_settingsMutex);
    if (!g_elevationProgram.isEmpty())
        return g_elevationProgram;
    return QStandardPaths::findExecutable(QStringLiteral("pkexec"));
}
} // namespace

void PrivilegedTask::setElevation(Elevation elevation)
{
    QMutexLocker lock(&g_settingsMutex);
    g_elevation = elevation;
}

PrivilegedTask::Elevation PrivilegedTask::elevation()
{
    QMutexLocker lock(&g_settingsMutex);
    return g_elevation;
}

void PrivilegedTask::setElevationProgram(const QString& program)
{
    QMutexLocker lock(&g_settingsMutex);
    g_elevationProgram = program;
}

bool PrivilegedTask::elevationAvailable()
{
    // A default-constructed task requires rights, so this checks whether such a task could start
    // under the current mode and effective user.
    return !PrivilegedTask().mustElevate() || !elevationProgram().isEmpty();
}

PrivilegedTask::PrivilegedTask() = default;

PrivilegedTask::~PrivilegedTask()
{
    // The task belongs to the caller until it ends; a destroyed task must not
    // leave a half-finished administrator operation behind, so it is waited for.
    if (m_process && m_process->state() != QProcess::NotRunning)
        m_process->waitForFinished(-1);
}

void PrivilegedTask::setLaunchPath(const QString& program)
{
    m_launchPath = program;
}

void PrivilegedTask::setArguments(const QStringList& arguments)
{
    m_arguments = arguments;
}

void PrivilegedTask::setCurrentDirectoryPath(const QString& path)
{
    m_directory = path;
}

bool PrivilegedTask::mustElevate() const
{
    switch (elevation()) {
    case Elevation::Always:
        return true;
    case Elevation::Never:
        return false;
    case Elevation::Automatic:
        break;
    }
    // Under Automatic, a task elevates only when it needs rights and the effective user id is not
    // 0. Running as root, the program starts directly.
    return m_rightsRequired && geteuid() != 0;
}

QStringList PrivilegedTask::commandLine() const
{
    if (!mustElevate())
        return QStringList{m_launchPath} + m_arguments;
    // pkexec would start the program in root's home folder; --keep-cwd keeps
    // the folder we set on the pkexec process itself.
    QStringList line{elevationProgram()};
    if (!m_directory.isEmpty())
        line << QStringLiteral("--keep-cwd");
    line << m_launchPath << m_arguments;
    return line;
}

void PrivilegedTask::setRightsRequired(bool required)
{
    m_rightsRequired = required;
}

int PrivilegedTask::launch()
{
    // A task launches once. m_process stays set even after the program exits or fails to start, so
    // a later call returns AlreadyLaunched.
    if (m_process)
        return AlreadyLaunched;
    if (m_launchPath.isEmpty() || QDir::isRelativePath(m_launchPath))
        return NoLaunchPath;
    const QStringList line = commandLine();
    // When elevation is needed but no elevation program exists, the first element of the line is
    // empty.
    if (line.first().isEmpty())
        return ElevationUnavailable;

    m_process = std::make_unique<QProcess>();
    m_process->setProgram(line.first());
    m_process->setArguments(line.mid(1));
    if (!m_directory.isEmpty())
        m_process->setWorkingDirectory(m_directory);
    // The program's messages go where ours go; a pipe nobody reads could
    // block it once full.
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    m_process->setInputChannelMode(QProcess::ForwardedInputChannel);
    // No channel is read through the process object because output and input are forwarded, so the
    // device is left unopened.
    m_process->start(QIODevice::NotOpen);
    if (!m_process->waitForStarted(-1)) {
        // Marking the task finished lets waitUntilExit() return at once. exitedNormally() stays
        // false because the process error is FailedToStart.
        m_finished = true;
        return StartFailed;
    }
    return 0;
}

void PrivilegedTask::waitUntilExit()
{
    if (!m_process || m_finished)
        return;
    if (m_process->state() != QProcess::NotRunning)
        m_process->waitForFinished(-1);
    m_finished = true;
}

bool PrivilegedTask::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

bool PrivilegedTask::exitedNormally() const
{
    // This stays false until waitUntilExit() has set m_finished, even if the process has already
    // ended by itself.
    return m_process && m_finished && m_process->error() != QProcess::FailedToStart
        && m_process->exitStatus() == QProcess::NormalExit && m_process->state() == QProcess::NotRunning;
}

int PrivilegedTask::terminationStatus() const
{
    // Under pkexec, a dismissed dialog or refused rights appear here as 126 or 127.
    return exitedNormally() ? m_process->exitCode() : -1;
}

} // namespace platform
