#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

namespace platform {

// Runs one program with administrator rights and reports how it ended.
// When the process is not root, the program runs under pkexec, which asks the
// desktop's authentication agent for the password; as root it runs directly.
// The program and its arguments are handed over as a vector: no shell ever
// parses them, so paths with blanks or marks stay one argument each.
class PrivilegedTask {
public:
    // Results of launch() other than 0.
    enum LaunchError {
        NoLaunchPath = 1,        // no program, or a relative one
        ElevationUnavailable = 2, // not root and no pkexec to ask for the rights
        StartFailed = 3,         // the program (or pkexec) could not be started
        AlreadyLaunched = 4,
    };

    // How rights are obtained; process-wide. Automatic: pkexec unless root.
    // Tests choose Never to run a fake program directly, or Always with a fake
    // elevation program that records what it was asked to run.
    enum class Elevation { Automatic, Always, Never };
    static void setElevation(Elevation elevation);
    static Elevation elevation();
    // The program that grants the rights; empty means pkexec from the PATH.
    static void setElevationProgram(const QString& program);
    // False when rights are needed and there is nothing to ask for them.
    static bool elevationAvailable();

    // pkexec's own exit statuses, passed on as the task's status: the user
    // dismissed the password dialog, or the rights were not granted.
    static constexpr int StatusDismissed = 126;
    static constexpr int StatusNotAuthorized = 127;

    PrivilegedTask();
    ~PrivilegedTask();
    PrivilegedTask(const PrivilegedTask&) = delete;
    PrivilegedTask& operator=(const PrivilegedTask&) = delete;

    void setLaunchPath(const QString& program); // absolute path
    void setArguments(const QStringList& arguments);
    void setCurrentDirectoryPath(const QString& path);
    // Whether this task needs administrator rights at all (default true). Under Automatic
    // elevation a task that does not need them runs directly, without a password dialog.
    void setRightsRequired(bool required);

    // 0 when the program was started, else a LaunchError.
    int launch();
    // Blocks until the program has ended (no time limit: the user may take
    // their time with the password dialog).
    void waitUntilExit();
    bool isRunning() const;
    // The exit status after a normal end; -1 when the program crashed or has
    // not ended.
    int terminationStatus() const;
    // True when the program ended by itself rather than through a signal.
    bool exitedNormally() const;

    // The program and argument vector that launch() starts, given the
    // current elevation settings.
    QStringList commandLine() const;

private:
    bool mustElevate() const;

    QString m_launchPath;
    QStringList m_arguments;
    QString m_directory;
    bool m_rightsRequired = true;
    std::unique_ptr<QProcess> m_process;
    bool m_finished = false;
};

} // namespace platform
