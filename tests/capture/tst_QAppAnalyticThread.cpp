#include "capture/targets/QAppAnalyticThread.h"

#include "common/PlatformFixtures.h"
#include "foundation/paths/QProjectConfig.h"
#include "foundation/paths/QRNProjectPath.h"

#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using fixtures::makeBundle;

namespace {

// What the worker said, in order, as the GUI thread receives it.
class SignalLog : public QObject
{
public:
    explicit SignalLog(QAppAnalyticThread* worker)
    {
        connect(worker, &QAppAnalyticThread::emitFinished, this,
                [this](int state) { events << QString("finished %1").arg(state); });
        connect(worker, &QAppAnalyticThread::emitExited, this, [this] { events << "exited"; });
    }
    QStringList events;
};

// The state letter of a thread of this process ('S' while it sleeps).
char threadState(pid_t tid)
{
    return fixtures::procState(QString("/proc/self/task/%1/stat").arg(tid));
}

} // namespace

class tst_QAppAnalyticThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pass_data();
    void pass();
    void emptyListFinishesAtOnce();
    void newListStopsARunningPass();
    void stopsAndIsDestroyedWhileRunning();

private:
    QTemporaryDir m_dir;
};

void tst_QAppAnalyticThread::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QProjectConfig::getProjectConfig()->setProjectName("Orvantix Sonavex");
    const QString root = m_dir.path();
    const QString safari = makeBundle(root + "/Applications/Safari.app", "com.apple.Safari", "1", QString(), "AppIcon");
    QVERIFY(fixtures::addBundleIcon(safari, "AppIcon.png", QSize(800, 400)));
    QVERIFY(!makeBundle(root + "/Applications/X.APP", "com.example.x", "1").isEmpty());
    QVERIFY(!makeBundle(root + "/Applications/Foo.bar.app", "com.example.foo", "1").isEmpty());
    QVERIFY(!makeBundle(root + "/Applications/Target.app", "com.example.target", "1").isEmpty());
    QVERIFY(QFile::link(root + "/Applications/Target.app", root + "/shortcut"));
    QVERIFY(QFile::link(root + "/Applications/notes.txt", root + "/shortcut to text"));
    QVERIFY(fixtures::writeFile(root + "/Y.app", "plain file"));
    QVERIFY(fixtures::writeFile(root + "/Applications/notes.txt", "text"));
    QVERIFY(fixtures::writeFile(root + "/applications/org.example.Player.desktop",
                                "[Desktop Entry]\nType=Application\nName=Example Player\nExec=true\n"));
}

void tst_QAppAnalyticThread::pass_data()
{
    QTest::addColumn<QStringList>("paths");   // under the test folder
    QTest::addColumn<QStringList>("entries"); // application path and name, under the test folder
    QTest::addColumn<QStringList>("failed");
    QTest::newRow("mixed") << QStringList{"/Applications/Safari.app",
                                          "/Applications/notes.txt",
                                          "/Applications/X.APP",
                                          "/Y.app",
                                          "/Missing.app",
                                          "/Applications/Foo.bar.app",
                                          "/Applications/Safari.app/",
                                          "/shortcut",
                                          "/shortcut to text"}
                           << QStringList{"/Applications/Safari.app|Safari", "/Applications/X.APP|X", "/Y.app|Y",
                                          "/Applications/Foo.bar.app|Foo", "/Applications/Target.app|Target"}
                           << QStringList{"/Applications/notes.txt", "/Missing.app", "/Applications/Safari.app/",
                                          "/shortcut to text"};
    QTest::newRow("doubled separators") << QStringList{"//Applications//X.APP"}
                                        << QStringList{"/Applications/X.APP|X"} << QStringList();
    QTest::newRow("installed desktop entry") << QStringList{"/applications/org.example.Player.desktop"}
                                             << QStringList{"/applications/org.example.Player.desktop|Example Player"}
                                             << QStringList();
    QTest::newRow("nothing usable") << QStringList{"/Applications", "/none"} << QStringList()
                                    << QStringList{"/Applications", "/none"};
}

void tst_QAppAnalyticThread::pass()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, failed);
    const QString root = m_dir.path();
    QStringList input;
    for (const QString& path : paths)
        input << root + path;

    QAppAnalyticThread worker;
    QCOMPARE(worker.OperatState(), int(QAppAnalyticThread::NeverRun));
    SignalLog log(&worker);
    worker.startAddFile(input);
    QTRY_COMPARE(log.events, (QStringList{"finished 3", "exited"}));
    QCOMPARE(worker.OperatState(), int(QAppAnalyticThread::Finished));

    QVector<QAppItem> items{QAppItem()};
    worker.getAppInfos(items);
    QStringList made;
    for (const QAppItem& item : items) {
        made << item.appFilePath().mid(root.size()) + "|" + item.appName();
        QCOMPARE(item.appId(), QString());
        QVERIFY(!item.isDefalutApp());
        // Only the bundle with a picture gets an icon file.
        QCOMPARE(item.iconPath().isEmpty(), !item.appFilePath().endsWith("Safari.app"));
        if (!item.iconPath().isEmpty())
            QCOMPARE(QImage(item.iconPath()).size(), QSize(512, 256));
    }
    QCOMPARE(made, entries);
    QStringList refused;
    for (const QString& path : worker.getFailedList())
        refused << path.mid(root.size());
    QCOMPARE(refused, failed);
}

void tst_QAppAnalyticThread::emptyListFinishesAtOnce()
{
    QAppAnalyticThread worker;
    SignalLog log(&worker);
    worker.startAddFile({});
    QTRY_COMPARE(log.events, (QStringList{"finished 3", "exited"}));
    QVector<QAppItem> items;
    worker.getAppInfos(items);
    QVERIFY(items.isEmpty());
    QVERIFY(worker.getFailedList().isEmpty());
}

void tst_QAppAnalyticThread::newListStopsARunningPass()
{
    // The second bundle's information is a pipe: reading it holds the first
    // pass until the test writes it, after the new list has asked the pass to stop.
    QTemporaryDir dir;
    const QString first = makeBundle(dir.path() + "/First.app", "com.example.first", "1");
    const QString held = dir.path() + "/Held.app";
    QVERIFY(QDir().mkpath(held + "/Contents"));
    const QByteArray pipe = QFile::encodeName(held + "/Contents/Info.plist");
    QCOMPARE(mkfifo(pipe.constData(), 0600), 0);
    const QString later = makeBundle(dir.path() + "/Later.app", "com.example.later", "1");
    const QString next = makeBundle(dir.path() + "/Next.app", "com.example.next", "1");

    QAppAnalyticThread worker;
    SignalLog log(&worker);
    worker.startAddFile({first, held, later});
    // Opening the writing end waits for the worker to open the reading end.
    const int writer = open(pipe.constData(), O_WRONLY);
    QVERIFY(writer >= 0);
    QCOMPARE(worker.OperatState(), int(QAppAnalyticThread::Running));

    // The GUI thread sleeps only once the stop is asked and it waits for the pass.
    const pid_t gui = pid_t(getpid());
    std::atomic<bool> starting{false};
    std::thread release([&] {
        while (!starting)
            std::this_thread::yield();
        for (int i = 0; i < 1000000 && threadState(gui) != 'S'; ++i)
            std::this_thread::yield();
        const QByteArray content = fixtures::plist("<dict/>");
        (void)!write(writer, content.constData(), size_t(content.size()));
        close(writer);
    });
    starting = true;
    worker.startAddFile({next, dir.path() + "/none.txt"});
    release.join();

    QTRY_COMPARE(log.events, (QStringList{"finished 2", "exited", "finished 3", "exited"}));
    QVector<QAppItem> items;
    worker.getAppInfos(items);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().appFilePath(), next);
    QCOMPARE(worker.getFailedList(), QStringList{dir.path() + "/none.txt"});
}

void tst_QAppAnalyticThread::stopsAndIsDestroyedWhileRunning()
{
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << m_dir.path() + "/Applications/Safari.app";
    auto* worker = new QAppAnalyticThread;
    SignalLog log(worker);
    worker->startAddFile(many);
    worker->stopAddFile();
    QVERIFY(worker->isFinished());
    const int state = worker->OperatState();
    QVERIFY(state == QAppAnalyticThread::Stopped || state == QAppAnalyticThread::Finished);
    QVector<QAppItem> items;
    worker->getAppInfos(items);
    QCOMPARE(items.isEmpty(), state == QAppAnalyticThread::Stopped);

    worker->startAddFile(many);
    delete worker;
}

QTEST_GUILESS_MAIN(tst_QAppAnalyticThread)
#include "tst_QAppAnalyticThread.moc"
