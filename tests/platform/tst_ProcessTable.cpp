/*
 * Checks the two process tables. ProcProcessTable reads a proc-style folder; most slots build that
 * folder by hand in temporary directories, and one reads the live system. FixedProcessTable
 * answers from a list set in code. Both are asked to list processes and to find an id by exact
 * name, optionally limited to an owning user, and the expected results put lower ids first. The
 * last slot checks that ProcessTable::install swaps the table that ProcessTable::current returns
 * and hands back the one it replaced.
 */
#include "platform/process-list/FixedProcessTable.h"
#include "platform/process-list/ProcProcessTable.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using platform::FixedProcessTable;
using platform::ProcessInfo;
using platform::ProcessTable;
using platform::ProcProcessTable;

namespace {
// Creates root/pid with a comm file holding the given bytes and, when exe is given, an exe
// symbolic link to it. A QVERIFY failure inside this void helper only leaves the helper, so the
// calling slot keeps running after the failure is recorded.
void addProcess(const QString& root, const QString& pid, const QByteArray& comm, const QString& exe = QString())
{
    QDir().mkpath(root + "/" + pid);
    QFile file(root + "/" + pid + "/comm");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(comm);
    file.close();
    if (!exe.isEmpty())
        QVERIFY(QFile::link(exe, root + "/" + pid + "/exe"));
}
// A status file as the kernel writes it: real, effective, saved and file-system user ids.
void addStatus(const QString& root, const QString& pid, int realUid, int effectiveUid)
{
    QFile file(root + "/" + pid + "/status");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // For example, addStatus(root, "60", 1000, 0) writes a Uid line of 1000 followed by three
    // zeros.
    file.write(QString("Name:\tx\nUmask:\t0022\nState:\tS (sleeping)\nTgid:\t%1\nPid:\t%1\nPPid:\t1\n"
                       "TracerPid:\t0\nUid:\t%2\t%3\t%3\t%3\nGid:\t%2\t%2\t%2\t%2\n")
                   .arg(pid).arg(realUid).arg(effectiveUid).toUtf8());
}
} // namespace

class TestProcessTable : public QObject {
    Q_OBJECT
private slots:
    void readsAProcFolder();
    void findsByExactName_data();
    void findsByExactName();
    void findsTheOwnersProcess_data();
    void findsTheOwnersProcess();
    void readsTheRunningSystem();
    void installedTableIsCurrent();
};

void TestProcessTable::readsAProcFolder()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    addProcess(root, "300", "capture-server\n", "/opt/sonavex/bin/capture-server");
    addProcess(root, "12", "init\n");
    // Folder names that are not positive numbers are expected to be skipped.
    addProcess(root, "self", "notaprocess\n");
    addProcess(root, "-4", "negative\n");
    QDir().mkpath(root + "/77"); // ended between listing and reading: no comm file
    addProcess(root, "90", "capture-server\n");
    QFile zombie(root + "/90/stat"); // ended, not yet collected by its parent
    QVERIFY(zombie.open(QIODevice::WriteOnly));
    // The name in parentheses itself contains a closing parenthesis, so the Z state letter lies
    // only after the last one. This process is expected to be left out.
    zombie.write("90 (odd) name) Z 1 90 90 0 -1");
    zombie.close();
    QVector<ProcessInfo> list;
    QVERIFY(ProcProcessTable(root).processes(list));
    // Only 12 and 300 remain: self, -4, the 77 without a comm file and the zombie 90 are all
    // dropped, and ids come in ascending order.
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).pid, 12);
    QCOMPARE(list.at(0).name, QString("init"));
    // With no exe link, the executable is empty.
    QCOMPARE(list.at(0).executable, QString());
    QCOMPARE(list.at(1).pid, 300);
    QCOMPARE(list.at(1).name, QString("capture-server"));
    QCOMPARE(list.at(1).executable, QString("/opt/sonavex/bin/capture-server"));

    QVERIFY(!ProcProcessTable(root + "/missing").processes(list));
    // A root that cannot be read fails and clears the list that still held two entries.
    QVERIFY(list.isEmpty());

    // The lookup by name reads the same folder the same way.
    const ProcProcessTable table(root);
    const QList<QPair<QString, qint64>> lookups = {
        {"capture-server", 300}, // not the ended 90
        {"init", 12},
        {"notaprocess", 0},
        {"negative", 0},
        {"capture", 0},
        {"", 0},
    };
    for (const auto& lookup : lookups)
        QCOMPARE(table.findProcessIdByName(lookup.first), lookup.second);
    // 7 is added after the table was built, so each lookup reads the folder again; 7 wins over 12
    // as the lower id, and a comm without a trailing newline still matches.
    addProcess(root, "7", "init"); // a name without the kernel's line end
    QCOMPARE(table.findProcessIdByName("init"), qint64(7));
    QCOMPARE(ProcProcessTable(root + "/missing").findProcessIdByName("init"), qint64(0));

    // A process of another user: found by name, not as ours.
    const auto setOwner = [&root](const QString& pid, qint64 uid) {
        QFile status(root + "/" + pid + "/status");
        QVERIFY(status.open(QIODevice::WriteOnly));
        status.write(QStringLiteral("Name:\tcapture-server\nUid:\t%1\t%1\t%1\t%1\n").arg(uid).toUtf8());
    };
    setOwner("300", qint64(::getuid()));
    QCOMPARE(table.findOwnProcessIdByName("capture-server"), qint64(300));
    addProcess(root, "5", "capture-server\n");
    setOwner("5", qint64(::getuid()) + 1);
    // 5 belongs to uid+1 but has the lowest id, so the plain lookup now returns it while the
    // own-process lookup still returns 300.
    QCOMPARE(table.findProcessIdByName("capture-server"), qint64(5));
    QCOMPARE(table.findOwnProcessIdByName("capture-server"), qint64(300));
    QVERIFY(ProcProcessTable(root).processes(list));
    QCOMPARE(list.first().pid, qint64(5));
    // The listed uid comes from the status file just written.
    QCOMPARE(list.first().uid, qint64(::getuid()) + 1);
}

void TestProcessTable::findsByExactName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("pid");
    // 20 and 31 both match; the lower id, 20, is returned.
    QTest::newRow("first of two") << "audiod" << qint64(20);
    QTest::newRow("prefix only") << "audio" << qint64(0);
    QTest::newRow("case differs") << "AUDIOD" << qint64(0);
    QTest::newRow("longer") << "audiod2x" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
}

void TestProcessTable::findsByExactName()
{
    QFETCH(QString, name);
    QFETCH(qint64, pid);
    FixedProcessTable table;
    const qint64 own = qint64(::getuid());
    // Every process here is ours, so the own-process lookup gives the same answer as the plain
    // one.
    table.setProcesses({{5, "shell", "", own}, {20, "audiod", "", own}, {31, "audiod", "", own}, {40, "audiod2", "", own}});
    QCOMPARE(table.findProcessIdByName(name), pid);
    QCOMPARE(table.findOwnProcessIdByName(name), pid);
    // Another user's process comes first by id: found by name, never taken for ours.
    table.setProcesses({{3, "audiod", "", own + 1}, {20, "audiod", "", own}, {40, "audiod2", "", own + 1}});
    QCOMPARE(table.findProcessIdByName("audiod"), qint64(3));
    QCOMPARE(table.findOwnProcessIdByName("audiod"), qint64(20));
    // The only audiod2 belongs to someone else, so the own-process lookup returns 0.
    QCOMPARE(table.findOwnProcessIdByName("audiod2"), qint64(0));
    table.setFailing(true);
    // A table set to fail finds nothing and returns 0.
    QCOMPARE(table.findProcessIdByName("audiod"), qint64(0));
}

void TestProcessTable::findsTheOwnersProcess_data()
{
    QTest::addColumn<qint64>("owner");
    QTest::addColumn<qint64>("pid");
    // -1 sets no limit on the owner, so the lowest id, 50, wins.
    QTest::newRow("any owner") << qint64(-1) << qint64(50);
    QTest::newRow("another user") << qint64(1001) << qint64(50);
    // 60 has real id 1000 and effective id 0; it matches owner 1000 through its real id.
    QTest::newRow("real id, not the effective one") << qint64(1000) << qint64(60);
    // For owner 0, 60 is skipped despite its effective 0 and 70 has no owner, so 80 is the only
    // match.
    QTest::newRow("effective id alone is no owner") << qint64(0) << qint64(80);
    QTest::newRow("no process of that user") << qint64(4242) << qint64(0);
}

// The same name run by several users; the owner of 70 cannot be read.
void TestProcessTable::findsTheOwnersProcess()
{
    QFETCH(qint64, owner);
    QFETCH(qint64, pid);
    QTemporaryDir dir;
    const QString root = dir.path();
    addProcess(root, "50", "aurivox-server\n");
    addStatus(root, "50", 1001, 1001);
    addProcess(root, "60", "aurivox-server\n");
    addStatus(root, "60", 1000, 0);
    addProcess(root, "70", "aurivox-server\n");
    addProcess(root, "80", "aurivox-server\n");
    addStatus(root, "80", 0, 0);
    const ProcProcessTable table(root);
    QCOMPARE(table.findProcessIdByName("aurivox-server", owner), pid);

    QVector<ProcessInfo> list;
    QVERIFY(table.processes(list));
    QCOMPARE(list.size(), 4);
    QCOMPARE(list.at(0).uid, qint64(1001));
    QCOMPARE(list.at(1).uid, qint64(1000));
    // 70 has no status file, so its uid is reported as -1.
    QCOMPARE(list.at(2).uid, qint64(-1));
    QCOMPARE(list.at(3).uid, qint64(0));
    // A table that only lists processes finds the same one.
    FixedProcessTable fixed;
    fixed.setProcesses(list);
    QCOMPARE(fixed.findProcessIdByName("aurivox-server", owner), pid);
}

void TestProcessTable::readsTheRunningSystem()
{
    QVector<ProcessInfo> list;
    QVERIFY(ProcessTable::current().processes(list));
    const qint64 own = getpid();
    auto it = std::find_if(list.begin(), list.end(), [own](const ProcessInfo& p) { return p.pid == own; });
    // The test's own process must appear in the live list.
    QVERIFY(it != list.end());
    QCOMPARE(it->executable, QCoreApplication::applicationFilePath());
    // The uid comes back as the process's real user id.
    QCOMPARE(it->uid, qint64(getuid()));
    // The kernel keeps the first 15 bytes of a program's name.
    QCOMPARE(it->name, QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15));
}

void TestProcessTable::installedTableIsCurrent()
{
    FixedProcessTable fake;
    fake.setProcesses({{4242, "daemon", ""}});
    // install returns the table it replaces, so the caller can put it back afterwards.
    ProcessTable* previous = ProcessTable::install(&fake);
    QCOMPARE(ProcessTable::current().findProcessIdByName("daemon"), qint64(4242));
    QCOMPARE(ProcessTable::install(previous), &fake);
    // With the previous table restored, the fake's daemon is no longer found.
    QCOMPARE(ProcessTable::current().findProcessIdByName("daemon"), qint64(0));
}

QTEST_GUILESS_MAIN(TestProcessTable)
#include "tst_ProcessTable.moc"
