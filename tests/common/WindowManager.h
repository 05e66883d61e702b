#pragma once

#include "common/TiedProcess.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// A window manager (openbox) on the test's X display, as a desktop has one: it frames, places,
// activates and focuses the windows mapped after it started, and the program learns of its
// activation and focus in the order the manager gives them. Ended with the object.
class WindowManager
{
public:
    ~WindowManager()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }

    // Once it manages the display; false with the reason when it cannot.
    bool start(QString* why)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (program.isEmpty()) {
            *why = QStringLiteral("openbox is not installed");
            return false;
        }
        if (qEnvironmentVariableIsEmpty("DISPLAY") || !m_dir.isValid()) {
            *why = QStringLiteral("no X display");
            return false;
        }
        // The start-up command runs once the manager has taken the screen and its windows.
        const QString ready = m_dir.filePath(QStringLiteral("ready"));
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(program, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                  QStringLiteral("touch '%1'").arg(ready)});
        const bool ended = QTest::qWaitFor(
            [&] { return QFileInfo::exists(ready) || m_process.state() == QProcess::NotRunning; }, 60000);
        if (ended && QFileInfo::exists(ready))
            return true;
        *why = m_process.state() == QProcess::NotRunning ? QStringLiteral("openbox ended at its start")
                                                          : QStringLiteral("openbox did not take the display");
        return false;
    }

private:
    QTemporaryDir m_dir;
    TiedProcess m_process;
};
