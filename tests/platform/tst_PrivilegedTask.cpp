/*
 * Drives PrivilegedTask against shell scripts written into a temporary folder. The fake tool
 * records its working folder and each argument in the file named by $RECORD, then exits with
 * $CODE. One slot also adds a fake elevation program. Each slot sets the static elevation mode,
 * builds a task, launches it, waits for it, and compares the status and recorded lines with what
 * was passed in. cleanup resets the static elevation settings, CODE and the record file after
 * every slot, because they are process-wide and would otherwise carry into the next slot.
 */
#include "platform/privileged-launcher/PrivilegedTask.h"

#include <QTemporaryDir>
#include <QtTest>

using platform::PrivilegedTask;

namespace {
// Prepends a /bin/sh line to body and makes the file executable by its owner. It returns an empty
// string when the file cannot be opened, which initTestCase checks with isEmpty.
QString writeScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("#!/bin/sh\n" + body);
    file.close();
    // Without the owner-execute bit the script could not be launched at all.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Splits the file into lines, dropping the empty piece a final newline would leave; "a\nb\n" gives
// {"a","b"}. A missing or unreadable file gives an empty list, so comparing it with the expected
// lines fails.
QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith('\n'))
        text.chop(1);
    return text.split('\n');
}
} // namespace

class TestPrivilegedTask : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void runsDirectlyWithArgumentVector_data();
    void runsDirectlyWithArgumentVector();
    void elevatesThroughTheElevationProgram();
    void reportsLaunchFailures();
    void reportsACrash();

private:
    QTemporaryDir m_dir;
    QString m_tool;
    QString m_record;
};

void TestPrivilegedTask::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_record = m_dir.path() + "/record.txt";
    // The fake tool records its folder and every argument, then exits with $CODE.
    m_tool = writeScript(m_dir.path() + "/fake tool.sh",
                         "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$RECORD\"\n"
                         "exit \"${CODE:-0}\"\n");
    QVERIFY(!m_tool.isEmpty());
    // The fake tool learns where to write only from its environment, so the variable is set on
    // this process.
    qputenv("RECORD", m_record.toUtf8());
}

void TestPrivilegedTask::cleanup()
{
    PrivilegedTask::setElevation(PrivilegedTask::Elevation::Automatic);
    PrivilegedTask::setElevationProgram(QString());
    qunsetenv("CODE");
    // Deleting the record lets reportsLaunchFailures use its absence as proof that nothing ran.
    QFile::remove(m_record);
}

void TestPrivilegedTask::runsDirectlyWithArgumentVector_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::newRow("plain") << QStringList{"-rf", "/tmp/x"} << 0;
    QTest::newRow("blanks and marks stay whole")
        << QStringList{"a b", "it's", "$(touch pwned)", "x;y", "\"q\"", "*"} << 0;
    // The empty argument comes back as an empty line from readLines.
    QTest::newRow("empty argument") << QStringList{"", "last"} << 0;
    QTest::newRow("failure status") << QStringList{"x"} << 3;
    // With elevation off, 126 is returned as the task's status like any other exit code.
    QTest::newRow("dismissed status") << QStringList{} << 126;
}

void TestPrivilegedTask::runsDirectlyWithArgumentVector()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    qputenv("CODE", QByteArray::number(code));
    PrivilegedTask::setElevation(PrivilegedTask::Elevation::Never);
    const QString folder = m_dir.path() + "/work folder";
    QVERIFY(QDir().mkpath(folder));

    PrivilegedTask task;
    task.setLaunchPath(m_tool);
    task.setArguments(arguments);
    task.setCurrentDirectoryPath(folder);
    // With elevation Never, the command line is the launch path followed by the arguments,
    // unchanged.
    QCOMPARE(task.commandLine(), QStringList{m_tool} + arguments);
    QCOMPARE(task.launch(), 0);
    task.waitUntilExit();
    QVERIFY(!task.isRunning());
    QVERIFY(task.exitedNormally());
    QCOMPARE(task.terminationStatus(), code);
    // The first recorded line is the tool's pwd, which must be the folder that was set.
    QCOMPARE(readLines(m_record), QStringList{folder} + arguments);
    QVERIFY(!QFile::exists(folder + "/pwned"));
    // A task runs once; a second launch returns AlreadyLaunched instead of starting again.
    QCOMPARE(task.launch(), int(PrivilegedTask::AlreadyLaunched));
}

void TestPrivilegedTask::elevatesThroughTheElevationProgram()
{
    // The fake elevation program records what it was asked to run, then runs
    // it as pkexec would once the password was given.
    const QString elevateRecord = m_dir.path() + "/elevate.txt";
    // The fake elevator records its own arguments, drops a leading --keep-cwd and execs the rest.
    // The tool's status 5 therefore reaches the task through it.
    const QString elevator = writeScript(m_dir.path() + "/fake-pkexec",
                                         "printf '%s\\n' \"$@\" > '" + elevateRecord.toUtf8() + "'\n"
                                         "[ \"$1\" = --keep-cwd ] && shift\n"
                                         "exec \"$@\"\n");
    PrivilegedTask::setElevation(PrivilegedTask::Elevation::Always);
    PrivilegedTask::setElevationProgram(elevator);
    qputenv("CODE", "5");

    PrivilegedTask task;
    task.setLaunchPath(m_tool);
    task.setArguments({"/path with blank/install.sh", "--flag"});
    task.setCurrentDirectoryPath(m_dir.path());
    QCOMPARE(task.launch(), 0);
    task.waitUntilExit();
    QCOMPARE(task.terminationStatus(), 5);
    // --keep-cwd is passed because a working folder was set, followed by the tool and its
    // arguments, unchanged.
    QCOMPARE(readLines(elevateRecord),
             (QStringList{"--keep-cwd", m_tool, "/path with blank/install.sh", "--flag"}));
    // The tool ran in the folder the task set, because the fake elevator execs it in place.
    QCOMPARE(readLines(m_record), (QStringList{m_dir.path(), "/path with blank/install.sh", "--flag"}));

    // Without a folder pkexec is not asked to keep one.
    PrivilegedTask plain;
    plain.setLaunchPath(m_tool);
    QCOMPARE(plain.commandLine(), (QStringList{elevator, m_tool}));
}

void TestPrivilegedTask::reportsLaunchFailures()
{
    PrivilegedTask::setElevation(PrivilegedTask::Elevation::Never);
    {
        PrivilegedTask task;
        QCOMPARE(task.launch(), int(PrivilegedTask::NoLaunchPath));
        // Before any successful launch the status is -1.
        QCOMPARE(task.terminationStatus(), -1);
    }
    {
        PrivilegedTask task;
        // A relative path is refused like a missing one.
        task.setLaunchPath("bin/sh");
        QCOMPARE(task.launch(), int(PrivilegedTask::NoLaunchPath));
    }
    {
        PrivilegedTask task;
        task.setLaunchPath(m_dir.path() + "/missing-tool");
        // A missing executable fails to start, and the task then reports no normal exit and status
        // -1.
        QCOMPARE(task.launch(), int(PrivilegedTask::StartFailed));
        task.waitUntilExit();
        QVERIFY(!task.exitedNormally());
        QCOMPARE(task.terminationStatus(), -1);
    }
    {
        PrivilegedTask task;
        task.setLaunchPath(m_tool);
        // A working folder that does not exist also makes the start fail.
        task.setCurrentDirectoryPath(m_dir.path() + "/no such folder");
        QCOMPARE(task.launch(), int(PrivilegedTask::StartFailed));
    }
    // No pkexec anywhere on the search path: the rights cannot be asked for.
    PrivilegedTask::setElevation(PrivilegedTask::Elevation::Always);
    const QByteArray path = qgetenv("PATH");
    // PATH now names a folder that does not exist, so no elevation program can be found.
    qputenv("PATH", m_dir.path().toUtf8() + "/empty");
    PrivilegedTask task;
    task.setLaunchPath(m_tool);
    const int result = task.launch();
    // PATH is restored before the checks, because a failing QCOMPARE returns at once and would
    // leave PATH broken for later slots.
    qputenv("PATH", path);
    QCOMPARE(result, int(PrivilegedTask::ElevationUnavailable));
    // The tool must not have run unelevated as a fallback.
    QVERIFY(!QFile::exists(m_record));
}

void TestPrivilegedTask::reportsACrash()
{
    PrivilegedTask::setElevation(PrivilegedTask::Elevation::Never);
    // The script sends SIGKILL to its own shell, so it ends by a signal rather than with an exit
    // code.
    const QString crasher = writeScript(m_dir.path() + "/crasher", "kill -9 $$\n");
    PrivilegedTask task;
    task.setLaunchPath(crasher);
    QCOMPARE(task.launch(), 0);
    task.waitUntilExit();
    QVERIFY(!task.exitedNormally());
    // A crash yields -1, not the signal number.
    QCOMPARE(task.terminationStatus(), -1);
}

QTEST_GUILESS_MAIN(TestPrivilegedTask)
#include "tst_PrivilegedTask.moc"
