/*
 * Drives the worker that turns a list of paths into application entries, one pass per startAddFile
 * call. Each call returns a number, and that number comes back in the Pass delivered with
 * emitFinished, which is followed by emitExited. SignalLog records both signals in arrival order,
 * so tests can check order as well as content. initTestCase builds one folder of bundles, links
 * and plain files that every test reads from. States are checked through OperatState: NeverRun
 * before any call, Finished after a completed pass and Stopped after stopAddFile.
 */
#include "capture/targets/QAppAnalyticThread.h"

#include "common/PlatformFixtures.h"
#include "foundation/paths/QProjectConfig.h"
#include "foundation/paths/QRNProjectPath.h"

#include <QtTest>

using fixtures::makeBundle;

namespace {

// What the worker said, in order, as the GUI thread receives it.
class SignalLog : public QObject
{
public:
    // The handlers run in the log's thread, so events and passes only grow while the test thread
    // processes events, which QTRY_COMPARE and processEvents make it do.
    explicit SignalLog(QAppAnalyticThread* worker)
    {
        connect(worker, &QAppAnalyticThread::emitFinished, this,
                [this](int state, const QAppAnalyticThread::Pass& pass) {
                    // The state is stored as text so that order and state are checked by one list
                    // comparison; the tests expect 3 from a completed pass and 2 from a stopped
                    // one.
                    events << QString("finished %1").arg(state);
                    passes << pass;
                });
        connect(worker, &QAppAnalyticThread::emitExited, this, [this] { events << "exited"; });
    }
    QStringList events;
    // Kept in arrival order; value(0) on an empty log gives a default Pass instead of failing.
    QVector<QAppAnalyticThread::Pass> passes;
};

} // namespace

class tst_QAppAnalyticThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pass_data();
    void pass();
    void emptyListFinishesAtOnce();
    void listsBackToBack();
    void stopsAndIsDestroyedWhileRunning();

private:
    // Holds the fixture tree for every test and is removed together with the test object.
    QTemporaryDir m_dir;
};

void tst_QAppAnalyticThread::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QProjectConfig::getProjectConfig()->setProjectName("Orvantix Sonavex");
    const QString root = m_dir.path();
    // The only bundle given a picture, at 800 by 400; pass() expects its icon file at 512 by 256,
    // with the long side fitted to 512 and the ratio kept.
    const QString safari = makeBundle(root + "/Applications/Safari.app", "com.apple.Safari", "1", QString(), "AppIcon");
    QVERIFY(fixtures::addBundleIcon(safari, "AppIcon.png", QSize(800, 400)));
    QVERIFY(!makeBundle(root + "/Applications/X.APP", "com.example.x", "1").isEmpty());
    // The dot inside the name shows that the entry's name stops at the first dot: Foo.bar.app
    // becomes Foo.
    QVERIFY(!makeBundle(root + "/Applications/Foo.bar.app", "com.example.foo", "1").isEmpty());
    QVERIFY(!makeBundle(root + "/Applications/Target.app", "com.example.target", "1").isEmpty());
    // A link to a bundle: the pass reports the target's path and name, not the link's.
    QVERIFY(QFile::link(root + "/Applications/Target.app", root + "/shortcut"));
    // Made before notes.txt exists; because it points to text, the pass refuses it under the
    // link's own path.
    QVERIFY(QFile::link(root + "/Applications/notes.txt", root + "/shortcut to text"));
    // A plain file with the suffix is still accepted, with the name Y.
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
    // Entries and refusals each keep input order. The link lands in entries at its input position.
    // The path with a trailing slash is refused, though the same bundle without the slash is
    // accepted.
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
    // The doubled separators are gone from the reported path.
    QTest::newRow("doubled separators") << QStringList{"//Applications//X.APP"}
                                        << QStringList{"/Applications/X.APP|X"} << QStringList();
    QTest::newRow("installed desktop entry") << QStringList{"/applications/org.example.Player.desktop"}
                                             << QStringList{"/applications/org.example.Player.desktop|Example Player"}
                                             << QStringList();
    // A folder without the suffix and a path that does not exist are both refused.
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
    // The returned number must match the one in the Pass that comes back.
    const int number = worker.startAddFile(input);
    // Exactly one finished and one exited per pass, in that order; QTRY_COMPARE keeps spinning the
    // event loop until they arrive or it times out.
    QTRY_COMPARE(log.events, (QStringList{"finished 3", "exited"}));
    QCOMPARE(worker.OperatState(), int(QAppAnalyticThread::Finished));

    const QAppAnalyticThread::Pass pass = log.passes.value(0);
    QCOMPARE(pass.number, number);
    QStringList made;
    for (const QAppItem& item : pass.items) {
        // Strips the temporary folder so the result compares with the table's relative paths.
        made << item.appFilePath().mid(root.size()) + "|" + item.appName();
        // This worker sets no identifier, even for bundles that have one, and marks nothing as
        // default.
        QCOMPARE(item.appId(), QString());
        QVERIFY(!item.isDefalutApp());
        // Only the bundle with a picture gets an icon file.
        QCOMPARE(item.iconPath().isEmpty(), !item.appFilePath().endsWith("Safari.app"));
        if (!item.iconPath().isEmpty())
            QCOMPARE(QImage(item.iconPath()).size(), QSize(512, 256));
    }
    QCOMPARE(made, entries);
    QStringList refused;
    for (const QString& path : pass.failed)
        refused << path.mid(root.size());
    QCOMPARE(refused, failed);
}

void tst_QAppAnalyticThread::emptyListFinishesAtOnce()
{
    QAppAnalyticThread worker;
    SignalLog log(&worker);
    // An empty list is still a pass with both signals, not a call that does nothing.
    worker.startAddFile({});
    QTRY_COMPARE(log.events, (QStringList{"finished 3", "exited"}));
    QVERIFY(log.passes.value(0).items.isEmpty());
    QVERIFY(log.passes.value(0).failed.isEmpty());
}

// Lists handed over one right after the other, before any pass has been heard of: each pass
// runs to its end in turn and its own entries come with its own signal.
void tst_QAppAnalyticThread::listsBackToBack()
{
    const QString root = m_dir.path();
    QAppAnalyticThread worker;
    SignalLog log(&worker);
    // none.txt does not exist and should be the first pass's only refusal.
    const QVector<QStringList> lists{{root + "/Applications/Safari.app", root + "/none.txt"},
                                     {root + "/Applications/X.APP"},
                                     {root + "/Applications/Foo.bar.app", root + "/Y.app"}};
    QVector<int> numbers;
    for (const QStringList& list : lists)
        numbers << worker.startAddFile(list);
    QTRY_COMPARE(log.passes.size(), lists.size());
    // Strict alternation shows the passes never overlap: each one exits before the next one
    // finishes.
    QCOMPARE(log.events, (QStringList{"finished 3", "exited", "finished 3", "exited", "finished 3", "exited"}));
    // Every call got its own number.
    QCOMPARE(QSet<int>(numbers.cbegin(), numbers.cend()).size(), lists.size());
    const QVector<QStringList> made{{"Safari"}, {"X"}, {"Foo", "Y"}};
    for (int i = 0; i < lists.size(); ++i) {
        const QAppAnalyticThread::Pass& pass = log.passes.at(i);
        // Passes arrive in call order, each carrying the number its own call returned.
        QCOMPARE(pass.number, numbers.at(i));
        QStringList names;
        for (const QAppItem& item : pass.items)
            names << item.appName();
        QCOMPARE(names, made.at(i));
    }
    QCOMPARE(log.passes.at(0).failed, QStringList{root + "/none.txt"});
}

void tst_QAppAnalyticThread::stopsAndIsDestroyedWhileRunning()
{
    QStringList many;
    // Two hundred copies of the same bundle make a pass long enough to still be running when the
    // stop comes.
    for (int i = 0; i < 200; ++i)
        many << m_dir.path() + "/Applications/Safari.app";
    auto* worker = new QAppAnalyticThread;
    SignalLog log(worker);
    worker->startAddFile(many);
    // Waits behind the first: the stop ends it before it begins.
    worker->startAddFile(many);
    // Returns only once the thread is done, which the next line checks without waiting.
    worker->stopAddFile();
    QVERIFY(worker->isFinished());
    QCOMPARE(worker->OperatState(), int(QAppAnalyticThread::Stopped));
    // The signals are on their way already.
    QCoreApplication::processEvents();
    // The first pass may have ended on its own or been stopped, so only the second pass's signals
    // are fixed.
    QCOMPARE(log.events.mid(2), (QStringList{"finished 2", "exited"}));
    QCOMPARE(log.passes.size(), 2);
    // The first pass has no entries exactly when it was stopped.
    QCOMPARE(log.passes.first().items.isEmpty(), log.events.first() == "finished 2");
    QVERIFY(log.passes.last().items.isEmpty());

    // Deleted while a pass runs: the test passes if the destructor ends the thread without hanging
    // or crashing.
    worker->startAddFile(many);
    delete worker;
}

QTEST_GUILESS_MAIN(tst_QAppAnalyticThread)
#include "tst_QAppAnalyticThread.moc"
