// The setting-file framework: composite writes and reads, the "AppVersion" of a file, progress,
// the child list, parse failures and their log lines, hostile files, saves that fail without
// touching the earlier file, and the UI delegate's refresh across threads.
#include "common/ScopedLog.h"
#include "foundation/log/MMLog.h"
#include "workbench/files/QMacroFileObject.h"
#include "workbench/files/QUIFileDelegate.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/mount.h>

namespace {

// A child file that writes `payload` attributes and records what it was handed.
class Part : public QMacroFileObject
{
public:
    // The sign names this child's element in the written file and is what the parent matches
    // element tags and findFile against; the optional counter lets childList count deletions done
    // by the parent.
    explicit Part(const QString& sign, int* destroyed = nullptr) : m_destroyed(destroyed) { setFileSign(sign); }
    ~Part() override
    {
        // Parts made on the stack pass no counter, so their destruction is not counted.
        if (m_destroyed)
            ++*m_destroyed;
    }
    // Writes `payload` attributes a0, a1, … of 16 characters each, then "n" holding the sign so a
    // later read can report which element it was given; returning `saves` lets a test make one
    // child's save fail. With payload 2000 the element grows to roughly 50 kB.
    bool saveXml(QDomDocument&, QDomElement& element) override
    {
        for (int i = 0; i < payload; ++i)
            element.setAttribute(QStringLiteral("a%1").arg(i), QStringLiteral("0123456789abcdef"));
        element.setAttribute(QStringLiteral("n"), fileSign());
        return saves;
    }
    // Appends each element's "n" value in the order they arrive, so a test can see which elements
    // reached this child and how many.
    bool readXml(QDomElement& element) override
    {
        reads << element.attribute(QStringLiteral("n"));
        return readsOk;
    }

    // Result of saveXml; false makes this child refuse to save.
    bool saves = true;
    // Result of readXml; false makes the parent's read fail at this child.
    bool readsOk = true;
    // Count of filler attributes written by saveXml; 0 writes only "n".
    int payload = 0;
    QStringList reads;

private:
    // Not owned and may be null; it is only touched in the destructor.
    int* m_destroyed;
};

// An unreadable or missing file yields an empty array, which comparisons then treat like an empty
// file.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY here returns from this helper only; the failure is still recorded for the running test,
// but the caller carries on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class tst_QMacroFileObject : public QObject
{
    Q_OBJECT

private slots:
    void compositeWritesChildrenInOrder();
    void failedWritesLeaveTheFile_data();
    void failedWritesLeaveTheFile();
    void reads_data();
    void reads();
    void parseFailureIsLoggedAsPlainText();
    void hostileFiles_data();
    void hostileFiles();
    void fileSdkVersion_data();
    void fileSdkVersion();
    void progress();
    void childList();
    void uiObjectAndDelegate();
    void refreshOnTheDelegatesThread();
    void refreshFromAWorkerWaitsForTheCallback();
    void saveOntoAFullFileSystemKeepsTheOldFile();

private:
    // Shared by every test function and data row; rows reusing a name such as read.xml overwrite
    // the previous row's file.
    QTemporaryDir m_dir;
};

void tst_QMacroFileObject::compositeWritesChildrenInOrder()
{
    // Children are written in the order they were added, b before a, not sorted by sign, each on
    // its own line indented by four spaces under a root that carries AppVersion 0 by default.
    QMacroFileObject file;
    Part b(QStringLiteral("b")), a(QStringLiteral("a"));
    file.addFileObject(&b);
    file.addFileObject(&a);
    QString path = m_dir.filePath("composite.xml");
    QVERIFY(file.writeTo(path));

    const QByteArray text = readBytes(path);
    QVERIFY(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root AppVersion=\"0\">\n"));
    QVERIFY(text.contains("\n    <b n=\"b\"/>\n    <a n=\"a\"/>\n</root>"));
    // xmllint must be on the path; exit code 0 means it found the file well-formed.
    QCOMPARE(QProcess::execute("xmllint", {"--noout", path}), 0);

    // Each child is given only the element named by its own sign.
    QVERIFY(file.readFrom(path));
    QCOMPARE(b.reads, QStringList{"b"});
    QCOMPARE(a.reads, QStringList{"a"});
}

void tst_QMacroFileObject::failedWritesLeaveTheFile_data()
{
    // Two ways a write fails: the child's saveXml returns false, which logs nothing, or the folder
    // does not exist, so opening the file logs the given warning.
    QTest::addColumn<bool>("childSaves");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("warning");
    QTest::newRow("saveXml fails") << false << QString() << QString();
    QTest::newRow("missing folder") << true << QStringLiteral("missing/") << "error::ParserXML->writeOperateXml->file.open\n";
}

void tst_QMacroFileObject::failedWritesLeaveTheFile()
{
    QFETCH(bool, childSaves);
    QFETCH(QString, folder);
    QFETCH(QString, warning);
    QString path = m_dir.filePath(folder + "kept.xml");
    // Only the row with an existing folder gets earlier content, which must survive the failed
    // write byte for byte.
    if (folder.isEmpty())
        writeBytes(path, "old content");
    QMacroFileObject file;
    Part part(QStringLiteral("p"));
    part.saves = childSaves;
    file.addFileObject(&part);
    // The warning text must match exactly, trailing newline included.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QVERIFY(!file.writeTo(path));
    // A child's refusal leaves the earlier bytes in place rather than an emptied or half-written
    // file, and with no folder no file may appear at all.
    if (folder.isEmpty())
        QCOMPARE(readBytes(path), QByteArray("old content"));
    else
        QVERIFY(!QFileInfo::exists(path));
}

void tst_QMacroFileObject::reads_data()
{
    // Each row gives readFrom's result, the "n" values the child received and the progress
    // afterwards, which starts at 7 and becomes 100 only on success.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("childReads");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("handed");
    QTest::addColumn<int>("progress");
    QTest::newRow("own root") << QByteArray("<root><p n=\"1\"/><p n=\"2\"/></root>") << true << true
                              << QStringList{"1", "2"} << 100;
    // Elements whose tag matches no child's sign, like x, and text nodes are skipped without
    // failing the read.
    QTest::newRow("unclaimed element skipped") << QByteArray("<root><x n=\"9\"/><p n=\"1\"/>text</root>") << true
                                               << true << QStringList{"1"} << 100;
    // P does not match the sign p, so the child gets nothing, yet the read still succeeds.
    QTest::newRow("tag case counts") << QByteArray("<root><P n=\"1\"/></root>") << true << true << QStringList() << 100;
    // A root named Root instead of root fails the read before any child is called.
    QTest::newRow("other root") << QByteArray("<Root><p n=\"1\"/></Root>") << true << false << QStringList() << 7;
    // The first child read returning false stops the read: element 2 is never handed over and
    // progress stays at 7.
    QTest::newRow("child fails") << QByteArray("<root><p n=\"1\"/><p n=\"2\"/></root>") << false << false
                                 << QStringList{"1"} << 7;
}

void tst_QMacroFileObject::reads()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, childReads);
    QFETCH(bool, result);
    QFETCH(QStringList, handed);
    QFETCH(int, progress);
    QString path = m_dir.filePath("read.xml");
    writeBytes(path, text);
    QMacroFileObject file;
    Part part(QStringLiteral("p"));
    part.readsOk = childReads;
    file.addFileObject(&part);
    // A value other than 0 and 100 shows whether a failed read left progress untouched.
    file.setProgress(7);
    QCOMPARE(file.readFrom(path), result);
    QCOMPARE(part.reads, handed);
    file.clearList(); // with children the progress would be theirs
    QCOMPARE(file.getProgress(), progress);
}

void tst_QMacroFileObject::parseFailureIsLoggedAsPlainText()
{
    QTemporaryDir logDir;
    ScopedLog log(logDir.path());
    // The "%s" in the file name checks that the path is logged as written rather than used as a
    // format string.
    QString path = m_dir.filePath("100%s broken.xml");
    // The p element is never closed, so parsing fails.
    writeBytes(path, "<root><p></root>");
    QMacroFileObject file;
    QVERIFY(!file.readFrom(path));
    const QByteArray text = log.text();
    // The log line carries the [UI] tag and the full path; the whole log is shown when the check
    // fails.
    QVERIFY2(text.contains("] [UI] Xml Path:" + path.toUtf8() + "\n"), text.constData());
    const int at = text.indexOf("Xml Path:");
    // The line after the path must be another [UI] entry longer than 30 bytes, so a message
    // follows the path on its own line.
    const QByteArray next = text.mid(text.indexOf('\n', at) + 1);
    QVERIFY2(next.contains("] [UI] ") && next.size() > 30, text.constData());
}

void tst_QMacroFileObject::hostileFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("result");
    // Unparsable files fail, and so do well-formed ones whose nesting or entity expansion is too
    // large, while the 100,000 attributes and the small entity tree are read.
    QTest::newRow("truncated") << QByteArray("<?xml version=\"1.0\"?>\n<root AppVersion=\"1\"><p n=\"") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe<root>\x01", 9) << false;
    QByteArray many = "<root";
    for (int i = 0; i < 100000; ++i)
        many += " a" + QByteArray::number(i) + "=\"x\"";
    // The child never looks at root attributes, so size alone does not fail the read; AppVersion
    // is absent, so the version reads as 0.
    QTest::newRow("100,000 attributes") << many + "><p n=\"1\"/></root>" << true;
    QTest::newRow("deep nesting") << QByteArray("<root>") + QByteArray("<p>").repeated(200000) << false;
    // Well-formed yet 100,000 levels deep, and still refused.
    QTest::newRow("deep but closed")
        << QByteArray("<root>") + QByteArray("<x>").repeated(100000) + QByteArray("</x>").repeated(100000) + "</root>"
        << false;
    // c expands to 10 × 10 = 100 copies of a's 10 characters, 1000 in all, which is accepted.
    QTest::newRow("entity expansion") << QByteArray("<!DOCTYPE root [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                                                    "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><root><p n=\"&c;\"/></root>")
                                      << true;
    // e0 holds 16 characters and each of e1 … e11 repeats the one before ten times, so e11 would
    // expand to 16 × 10^11 characters; the read must refuse it.
    QByteArray bomb = "<!DOCTYPE root [<!ENTITY e0 \"xxxxxxxxxxxxxxxx\">";
    for (int i = 1; i < 12; ++i)
        bomb += QByteArray("<!ENTITY e%1 \"").replace("%1", QByteArray::number(i))
            + QByteArray("&e%1;").replace("%1", QByteArray::number(i - 1)).repeated(10) + "\">";
    QTest::newRow("entity bomb") << bomb + "]><root><p n=\"&e11;\"/></root>" << false;
}

void tst_QMacroFileObject::hostileFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, result);
    QString path = m_dir.filePath("hostile.xml");
    writeBytes(path, text);
    QMacroFileObject file;
    Part part(QStringLiteral("p"));
    file.addFileObject(&part);
    QCOMPARE(file.readFrom(path), result);
    // getFileSDKVersion parses the same file: -1 where reading failed, 0 where it succeeded, since
    // no readable root here carries AppVersion.
    QCOMPARE(file.getFileSDKVersion(path), result ? 0 : -1);
}

void tst_QMacroFileObject::fileSdkVersion_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("version");
    // -1 when the file cannot be read or parsed or its root is not named root; 0 when AppVersion
    // is absent or not a number; otherwise its value, negatives included.
    QTest::newRow("missing file") << QByteArray() << -1;
    QTest::newRow("no attribute") << QByteArray("<root/>") << 0;
    QTest::newRow("not a number") << QByteArray("<root AppVersion=\"x1\"/>") << 0;
    QTest::newRow("number") << QByteArray("<root AppVersion=\"42\"/>") << 42;
    QTest::newRow("negative") << QByteArray("<root AppVersion=\"-3\"/>") << -3;
    QTest::newRow("other root") << QByteArray("<other AppVersion=\"42\"/>") << -1;
    QTest::newRow("not XML") << QByteArray("<root AppVersion=\"42\">") << -1;
}

void tst_QMacroFileObject::fileSdkVersion()
{
    QFETCH(QByteArray, text);
    QFETCH(int, version);
    // The data tag makes each row's file name unique, so the "missing file" row's path was never
    // written.
    QString path = m_dir.filePath(QString("version-%1.xml").arg(QTest::currentDataTag()));
    if (!text.isEmpty())
        writeBytes(path, text);
    QMacroFileObject file;
    QCOMPARE(file.getFileSDKVersion(path), version);

    // The version set on the object is written as AppVersion and read back unchanged, here a
    // negative one.
    file.setSDKVersion(-7);
    QString written = m_dir.filePath("written-version.xml");
    QVERIFY(file.writeTo(written));
    QCOMPARE(file.getFileSDKVersion(written), -7);
}

void tst_QMacroFileObject::progress()
{
    QMacroFileObject file;
    // Without children the object's own progress is reported.
    file.setProgress(33);
    QCOMPARE(file.getProgress(), 33);
    Part a(QStringLiteral("a")), b(QStringLiteral("b"));
    a.setProgress(50);
    b.setProgress(51);
    file.addFileObject(&a);
    file.addFileObject(&b);
    // With children their progress counts instead of the parent's 33: here 50, from children at 50
    // and 51.
    QCOMPARE(file.getProgress(), 50);
    // Zeroes each child's progress.
    file.resetProgress();
    QCOMPARE(a.getProgress(), 0);
    QCOMPARE(b.getProgress(), 0);
    file.clearList();
    // With no children left the parent reports its own progress, which is 0 by now rather than 33.
    QCOMPARE(file.getProgress(), 0);
}

void tst_QMacroFileObject::childList()
{
    int destroyed = 0;
    auto* file = new QMacroFileObject;
    auto* a = new Part(QStringLiteral("same"), &destroyed);
    auto* b = new Part(QStringLiteral("same"), &destroyed);
    // Null is ignored but the second add of a is kept, so the list is a, b, a.
    file->addFileObject(nullptr);
    file->addFileObject(a);
    file->addFileObject(b);
    file->addFileObject(a);
    QCOMPARE(file->fileObjectList().size(), 3);
    // findFile returns the first child in list order whose sign matches, and null when none does.
    QCOMPARE(file->findFile(QStringLiteral("same")), a);
    QCOMPARE(file->findFile(QStringLiteral("none")), nullptr);
    // Only the first occurrence is removed, leaving b, a, so b is now the first match.
    file->removeFileObject(a);
    QCOMPARE(file->fileObjectList(), (QList<QMacroFileObject*>{b, a}));
    QCOMPARE(file->findFile(QStringLiteral("same")), b);
    file->removeFileObject(nullptr);
    QCOMPARE(file->fileObjectList().size(), 2);
    // Deletes each listed child, b and a once each, and empties the list.
    file->releaseList();
    QCOMPARE(destroyed, 2);
    QVERIFY(file->fileObjectList().isEmpty());
    // With the list emptied, deleting the parent destroys no further child.
    delete file;
    QCOMPARE(destroyed, 2);

    QDomDocument doc;
    QVERIFY(doc.setContent(QByteArray("<r>text<a n=\"1\"/><b/><a n=\"2\"/></r>")));
    QDomElement root = doc.documentElement(), found;
    // Returns the first child element with exactly this tag, skipping the text node.
    QVERIFY(QMacroFileObject::findDomElement(root, found, QStringLiteral("a")));
    QCOMPARE(found.attribute("n"), QStringLiteral("1"));
    // Tags match case-sensitively, and on a miss `found` keeps the element it held.
    QVERIFY(!QMacroFileObject::findDomElement(root, found, QStringLiteral("A")));
    QCOMPARE(found.attribute("n"), QStringLiteral("1"));
}

void tst_QMacroFileObject::uiObjectAndDelegate()
{
    QMacroFileObject file;
    int object = 0;
    // A new object already has a delegate, and setUiObject passes the object on to it.
    QVERIFY(file.getUiDelegate());
    file.setUiObject(&object);
    QCOMPARE(file.getUiObject(), static_cast<void*>(&object));
    QCOMPARE(file.getUiDelegate()->getUiObject(), static_cast<void*>(&object));

    // Only storing and returning the pointer is checked here.
    auto* controller = reinterpret_cast<QTLMediaDataCtrlFile*>(&object);
    file.setDataControllerFile(controller);
    QCOMPARE(file.getDataControllerFile(), controller);

    QPointer<QUIFileDelegate> first = file.getUiDelegate();
    QUIFileDelegate* second = new QUIFileDelegate;
    file.setUiDelegate(second);
    QCOMPARE(file.getUiDelegate(), second);
    QVERIFY(first); // the delegate given up stays its caller's
    delete first;

    QStringList calls;
    second->setUiObject(&object);
    // Each callback receives the delegate's UI object and the data pointer passed to
    // slotRefreshUi.
    second->registerFunction("f", [&](void* ui, void* data) {
        QCOMPARE(ui, static_cast<void*>(&object));
        calls << QString("first %1").arg(*static_cast<int*>(data));
    });
    int data = 5;
    second->slotRefreshUi("f", &data);
    // Registering the same name again replaces the earlier callback, so only "second" runs next.
    second->registerFunction("f", [&](void*, void*) { calls << "second"; });
    second->slotRefreshUi("f", &data);
    // An unregistered name and a name registered with a null callback both do nothing.
    second->slotRefreshUi("unknown", &data);
    second->registerFunction("empty", nullptr);
    second->slotRefreshUi("empty", &data);
    QCOMPARE(calls, (QStringList{"first 5", "second"}));
}

void tst_QMacroFileObject::refreshOnTheDelegatesThread()
{
    QUIFileDelegate delegate;
    int runs = 0;
    delegate.registerFunction("f", [&](void*, void*) { ++runs; });
    delegate.refreshUi("f", nullptr); // a queued call waiting for its own thread would never return
    // On the delegate's own thread refreshUi has run the callback by the time it returns.
    QCOMPARE(runs, 1);
}

void tst_QMacroFileObject::refreshFromAWorkerWaitsForTheCallback()
{
    // The delegate lives on the main thread, so callbacks asked for by the worker run there.
    QUIFileDelegate delegate;
    QThread* callbackThread = nullptr;
    int runs = 0;
    delegate.registerFunction("f", [&](void*, void* data) {
        callbackThread = QThread::currentThread();
        runs += *static_cast<int*>(data);
    });
    int seenByWorker = -1;
    // refreshUi blocks the worker until the callback has run on the delegate's thread.
    QThread* worker = QThread::create([&] {
        int data = 3;
        delegate.refreshUi("f", &data);
        seenByWorker = runs; // the callback has run before refreshUi returns
    });
    worker->start();
    // QTRY_VERIFY keeps the main event loop running while it waits, which lets the queued callback
    // run; a bare wait() here would block that loop while the worker waits on it, and neither
    // would finish.
    QTRY_VERIFY(worker->isFinished());
    worker->wait();
    delete worker;
    QCOMPARE(seenByWorker, 3);
    // The callback ran on the main thread, not on the worker.
    QCOMPARE(callbackThread, QThread::currentThread());
}

void tst_QMacroFileObject::saveOntoAFullFileSystemKeepsTheOldFile()
{
    QTemporaryDir mountPoint;
    const QByteArray target = mountPoint.path().toUtf8();
    // A 64 kB tmpfs at the temporary directory gives a file system that fills quickly; mounting
    // needs root, so other runs skip.
    if (mount("tmpfs", target.constData(), "tmpfs", 0, "size=64k") != 0)
        QSKIP("mounting a small tmpfs needs root");
    QString path = mountPoint.filePath("settings.xml");
    QMacroFileObject file;
    Part part(QStringLiteral("p"));
    file.addFileObject(&part);
    // The first, small save fits and is the content that must survive.
    QVERIFY(file.writeTo(path));
    const QByteArray old = readBytes(path);
    {
        // The filler is closed at the end of this block, but its data keeps the space taken.
        QFile filler(mountPoint.filePath("filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        // Writes 4 kB blocks, flushing each, until a write comes up short or a flush fails, which
        // leaves the file system full.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    // 2000 attributes of about 25 bytes each cannot fit in what is left.
    part.payload = 2000; // some 50 kB
    // Opening or a later file operation may be the step that fails, so only the message's start is
    // matched.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^error::ParserXML->writeOperateXml->file\\."));
    const bool written = file.writeTo(path);
    // Read before unmounting, since unmounting discards the tmpfs contents.
    const QByteArray after = readBytes(path);
    // Unmount before the checks, since a failing check returns at once and would leave the mount
    // behind.
    QVERIFY(umount(target.constData()) == 0);
    QVERIFY(!written);
    QCOMPARE(after, old);
}

QTEST_MAIN(tst_QMacroFileObject)
#include "tst_QMacroFileObject.moc"
