#include "platform/workspace/LaunchedProcess.h"

#include <QByteArray>
#include <QList>

#include <csignal>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// The start time (in clock ticks since boot) of the running process `pid`; 0 when there is
// none or it has ended but not been collected.
quint64 startTimeOf(qint64 pid)
{
    const QByteArray path = "/proc/" + QByteArray::number(pid) + "/stat";
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buffer[1024];
    const ssize_t got = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (got <= 0)
        return 0;
    const QByteArray stat(buffer, int(got));
    // The command name may hold spaces and parentheses: the fields follow its last ')'.
    const int close = stat.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // Field 3 of the file is the state, field 22 the start time.
    if (fields.size() < 20 || fields.at(0) == "Z" || fields.at(0) == "X")
        return 0;
    bool ok = false;
    const quint64 start = fields.at(19).toULongLong(&ok);
    return ok ? start : 0;
}

} // namespace

LaunchedProcess::LaunchedProcess(qint64 pid, quint64 startTime)
    : m_pid(pid), m_startTime(startTime)
{
}

LaunchedProcess LaunchedProcess::of(qint64 pid)
{
    const quint64 start = pid > 0 ? startTimeOf(pid) : 0;
    return start ? LaunchedProcess(pid, start) : LaunchedProcess();
}

bool LaunchedProcess::isRunning() const
{
    return m_pid > 0 && m_startTime != 0 && startTimeOf(m_pid) == m_startTime;
}

bool LaunchedProcess::terminate() const
{
    if (m_pid <= 1 || m_pid == ::getpid())
        return false;
    // A process descriptor holds on to the process it was opened for: checked through it, the
    // signal cannot reach a newer process that took the id meanwhile.
    const int handle = int(::syscall(SYS_pidfd_open, pid_t(m_pid), 0u));
    if (handle >= 0) {
        const bool sent = isRunning() && ::syscall(SYS_pidfd_send_signal, handle, SIGTERM, nullptr, 0u) == 0;
        ::close(handle);
        return sent;
    }
    return isRunning() && ::kill(pid_t(m_pid), SIGTERM) == 0;
}

} // namespace platform
