#pragma once

#include <QtGlobal>

namespace platform {

// A process this program started, known by its id and the time the kernel says it started, so
// that a later process given the same id is never taken for it.
class LaunchedProcess {
public:
    LaunchedProcess() = default;
    LaunchedProcess(qint64 pid, quint64 startTime);
    // The process with that id as it is now; an empty one when there is none.
    static LaunchedProcess of(qint64 pid);

    qint64 pid() const { return m_pid; }
    quint64 startTime() const { return m_startTime; }
    bool isEmpty() const { return m_pid <= 0; }
    // Whether the process still runs and is still the one launched.
    bool isRunning() const;
    // Asks the process to end (SIGTERM), only while it is still the one launched; false when
    // it is not, or has ended.
    bool terminate() const;

private:
    qint64 m_pid = 0;
    quint64 m_startTime = 0;
};

} // namespace platform
