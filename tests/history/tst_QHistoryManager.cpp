/*
 * Tests QHistoryManager, the store that keeps history records and reads and writes them as an XML
 * file, in a fresh temporary folder for each test. A test fills a store from a file or from
 * records. It then checks the records, the order of the signals the store sends, and the file it
 * leaves, either byte for byte or through XPath queries run by the external xmllint tool.
 * LoadHistory, which reads on a worker, is compared with ReadHistory, which reads on the spot.
 * Background writes are awaited through waitForWrites, whenWritten or signal spies, and log
 * messages are found in one log file shared by the whole run.
 */
#include "common/XmlOracle.h"
#include "foundation/log/MMLog.h"
#include "history/QHistoryChunk.h"
#include "history/QHistoryManager.h"
#include "history/HistoryInfo.h"
#include "foundation/xml/QXMLElement.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The declaration the tests expect at the head of every file the store writes. The files built
// here start with it, so that a file that is read and then written again can match its input byte
// for byte.
const QByteArray kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

// Three records in file order, with one foreign element among them.
const QByteArray kThreeRecords = kDecl
    + "<ROOTITEM VERSION=\"1\">\n"
      "    <HISTORY_ITEM FilePath=\"/music/one.mp3\" Duration=\"1000000\" CreateTime=\"1700000000000000\" "
      "Title=\"One\" Category=\"Player\" />\n"
      "    <NOTES text=\"not a record\" />\n"
      "    <HISTORY_ITEM FilePath=\"C:\\music\\two.mp3\" Title=\"Two\" Category=\"Browser\" />\n"
      "    <HISTORY_ITEM FilePath=\"/music/three.mp3\" Title=\"Three\" Category=\"Player\" Artist=\"A\" />\n"
      "</ROOTITEM>\n";

// Every signal of a store, in the order they came.
class SignalLog : public QObject
{
public:
    // Records three store signals by name, connected with the log as context, so nothing is
    // recorded once the log is gone. The log is built after its store and so is destroyed before
    // it.
    explicit SignalLog(QHistoryManager& store)
    {
        connect(&store, &QHistoryManager::emitHistoryInCrease, this, [this] { order << "increase"; });
        connect(&store, &QHistoryManager::emitHistoryChange, this, [this] { order << "change"; });
        connect(&store, &QHistoryManager::emitCategoryChange, this, [this](QSet<QString> set) {
            // A QSet has no fixed order, so the names are sorted to keep the text stable; for
            // example, {Player, Browser} is logged as "category[Browser,Player]".
            QStringList sorted = set.values();
            sorted.sort();
            order << "category[" + sorted.join(',') + "]";
        });
    }
    // Signal names in the order they came. Tests clear it between steps, so that each check sees
    // only the signals of one call.
    QStringList order;
};

// Builds a heap record with a path, title and category; for example, ("a", "Player") gives
// FilePath "/music/a.mp3". Callers pass it to AddHistoryItem with false, so the store keeps this
// very pointer rather than a copy.
QHistoryChunk* makeRecord(const QString& title, const QString& category)
{
    auto* record = new QHistoryChunk;
    record->SetValue("FilePath", QNodeValue("/music/" + title + ".mp3"));
    record->SetValue("Title", QNodeValue(title));
    record->SetValue("Category", QNodeValue(category));
    return record;
}

// Runs xmllint with an XPath expression and returns what it printed, trimmed, so a count comes
// back as text such as "0". If the tool fails or runs past 30 seconds, the output is whatever was
// printed, and the string comparisons in the tests then fail instead of hanging.
QString xpath(const QString& file, const QString& expression)
{
    QProcess lint;
    lint.start("xmllint", {"--xpath", expression, file});
    lint.waitForFinished(30000);
    return QString::fromUtf8(lint.readAllStandardOutput()).trimmed();
}

QStringList titles(QHistoryManager& store)
{
    // The Title of each record in store order, the form most tests compare against.
    QStringList out;
    for (int i = 0; i < store.GetItemCount(); ++i)
        out << store.GetItemAt(i)->Value("Title").Value();
    return out;
}

// Every record as the store would write it.
QStringList written(QHistoryManager& store)
{
    QStringList out;
    for (int i = 0; i < store.GetItemCount(); ++i) {
        // Each node comes from ToHistoryNode and is released right after its text is exported, so
        // no node outlives the loop.
        QXMLElement* item = store.GetItemAt(i)->ToHistoryNode();
        QString text;
        item->ExportXmlBuffer(text);
        QXMLElement::ReleaseElement(item);
        out << text;
    }
    return out;
}

// A history of `count` records titled "r0", "r1", ... as the program writes it.
QByteArray manyRecords(int count)
{
    // The categories cycle with i % 3; for example, a count of 4 gives r0..r3 in "Player 0",
    // "Player 1", "Player 2" and "Player 0".
    QByteArray xml = kDecl + "<ROOTITEM VERSION=\"1\">\n";
    for (int i = 0; i < count; ++i)
        xml += "    <HISTORY_ITEM FilePath=\"/music/r" + QByteArray::number(i) + ".mp3\" Title=\"r"
            + QByteArray::number(i) + "\" Category=\"Player " + QByteArray::number(i % 3) + "\" />\n";
    return xml + "</ROOTITEM>\n";
}

// Loads the file and waits for the end; the records' batches must follow one another.
bool loadAll(QHistoryManager& store, const QString& path, bool* read)
{
    // The spy is made before LoadHistory starts, so the end of the load cannot be missed.
    QSignalSpy loaded(&store, &QHistoryManager::emitHistoryLoaded);
    int next = 0;
    bool inOrder = true;
    // Each inserted batch must start where the previous one ended and hold at least one record.
    // For example, the batches (0,100) and then (100,50) keep inOrder true, while (0,100) and then
    // (120,10) make it false.
    QObject::connect(&store, &QHistoryManager::emitHistoryInserted, &store, [&](int first, int count) {
        inOrder = inOrder && first == next && count > 0;
        next = first + count;
    });
    store.LoadHistory(path);
    // A load that has not ended after 60 seconds counts as a failure, and *read is then left
    // untouched.
    if (!loaded.wait(60000))
        return false;
    *read = loaded.first().first().toBool();
    return inOrder;
}

} // namespace

// Each private slot is one test, run by QtTest in the order declared. The helpers below them share
// the log folder and the per-test folder.
class tst_QHistoryManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void readsRecordsInFileOrder();
    void refusesUnreadableFiles_data();
    void refusesUnreadableFiles();
    void damagedFileIsKeptAside();
    void earlierKeptFileIsNeverReplaced();
    void missingFileBecomesSaveTarget();
    void writesTheFileLayout();
    void roundTrip();
    void addAndRemoveSignals();
    void removalByIndex();
    void batchRemovalMatchesOneByOne_data();
    void batchRemovalMatchesOneByOne();
    void removalFromManyPlacesIsOneChange();
    void valuesFollowEveryChange();
    void clearingKeepsFileUntilNextSave();
    void categories();
    void valuesInFirstAppearance();
    void failedSaveIsReported();
    void noSavePathKeepsWorking();
    void loadReadsAsReadHistory_data();
    void loadReadsAsReadHistory();
    void changesDuringLoadAreKeptAndWrittenOnce_data();
    void changesDuringLoadAreKeptAndWrittenOnce();
    void partialStoreIsNeverWritten();
    void dyingStoreSignalsNothing_data();
    void dyingStoreSignalsNothing();
    void savedRecordIsOnDiskWhenStored();
    void writesAsItsTreeIsWritten_data();
    void writesAsItsTreeIsWritten();
    void changesToALongHistoryAreWrittenOnce();

private:
    // The whole log file as text. Tests search it for the messages the store writes.
    QString logText() const;

    // Lives for the whole run, so log messages pile up from test to test; tests count a message
    // before and after an action rather than expecting it once.
    QTemporaryDir m_logDir;
    // Replaced by init before each test. Resetting the pointer destroys the previous temporary
    // folder, which removes it with everything the last test wrote.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The history file of the current test, History.xml inside the fresh folder.
    QString m_file;
};

void tst_QHistoryManager::initTestCase()
{
    // Turns logging on and sends it into the temporary log folder before any store exists.
    QVERIFY(m_logDir.isValid());
    MMLogEnable(1);
    QVERIFY(MMLogInit(QFile::encodeName(m_logDir.path()).constData(), "log.txt"));
    // Many tests query files with xmllint, so without it every test of the class is skipped.
    if (QStandardPaths::findExecutable("xmllint").isEmpty())
        QSKIP("xmllint (libxml2-utils) is not installed");
}

void tst_QHistoryManager::init()
{
    // Each test starts with no History.xml, no .bak files and no other files left by an earlier
    // test.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = m_dir->filePath("History.xml");
}

QString tst_QHistoryManager::logText() const
{
    return QString::fromUtf8(readBytes(m_logDir.filePath("log.txt")));
}

void tst_QHistoryManager::readsRecordsInFileOrder()
{
    // The file holds three records and a NOTES element, which the read must skip.
    writeFile(m_file, kThreeRecords);
    QHistoryManager store;
    SignalLog log(store);
    // A second argument of true makes the file the store's save target, as
    // missingFileBecomesSaveTarget also relies on.
    QVERIFY(store.ReadHistory(m_file, true));
    QCOMPARE(titles(store), QStringList({"One", "Two", "Three"}));
    // The stored path uses forward slashes: "C:\music\two.mp3" in the file becomes
    // "C:/music/two.mp3".
    QCOMPARE(store.GetItemAt(1)->Value("FilePath").Value(), QString("C:/music/two.mp3"));
    // CreateTime is larger than 32 bits, so it has to be read as a 64-bit value.
    QCOMPARE(store.GetItemAt(0)->Value("CreateTime").toQUInt64(), quint64(1700000000000000));
    // The clearing pair first, then the read's own pair; reading never counts as an increase.
    QCOMPARE(log.order, QStringList({"change", "category[]", "category[Browser,Player]", "change"}));
    // The list returned by GetHistoryDatas holds exactly the records that GetItemCount counts.
    QCOMPARE(int(store.GetHistoryDatas()->size()), 3);
    QVERIFY(store.keptAsidePath().isEmpty());
    // Reading a file that needs no change leaves its bytes untouched, even though it is now the
    // save target.
    QCOMPARE(readBytes(m_file), kThreeRecords);
}

void tst_QHistoryManager::refusesUnreadableFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    // True only for the row whose root carries a version above 1, the one case in which the
    // version message is logged.
    QTest::addColumn<bool>("versionLine");

    QTest::newRow("version 2") << QByteArray(kDecl + "<ROOTITEM VERSION=\"2\">\n    <HISTORY_ITEM Title=\"x\" />\n</ROOTITEM>\n")
                               << true;
    QTest::newRow("no version") << QByteArray(kDecl + "<ROOTITEM>\n    <HISTORY_ITEM Title=\"x\" />\n</ROOTITEM>\n")
                                << false;
    QTest::newRow("foreign root") << QByteArray(kDecl + "<Root_Item VERSION=\"1\">\n    <HISTORY_ITEM Title=\"x\" />\n</Root_Item>\n")
                                  << false;
    QTest::newRow("broken xml") << QByteArray(kDecl + "<ROOTITEM VERSION=\"1\">\n    <HISTORY_ITEM Title=\"x\"") << false;
    QTest::newRow("empty file") << QByteArray() << false;
}

// A read that is not the save target leaves the file alone and the store empty.
void tst_QHistoryManager::refusesUnreadableFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, versionLine);
    writeFile(m_file, content);
    // The log is shared by the whole run, so the test checks how many version messages are added,
    // not how many there are.
    const int logBefore = logText().count("History XML Version > 1");

    QHistoryManager store;
    // Turns off automatic saving, so no write by the store can change the file under test.
    store.SetSaveAuto(false);
    SignalLog log(store);
    // With false the file is not the save target, so a refused file is neither renamed nor
    // replaced. The store still sends the pair of clearing signals, "change" and "category[]",
    // before it refuses the file.
    QVERIFY(!store.ReadHistory(m_file, false));
    QCOMPARE(store.GetItemCount(), 0);
    QCOMPARE(log.order, QStringList({"change", "category[]"}));
    QCOMPARE(logText().count("History XML Version > 1"), logBefore + (versionLine ? 1 : 0));
    QCOMPARE(readBytes(m_file), content);
    QVERIFY(!QFile::exists(m_file + ".bak"));
}

void tst_QHistoryManager::damagedFileIsKeptAside()
{
    // Cut off in the middle of an element, so the XML is broken and the file is taken as damaged.
    const QByteArray damaged = kDecl + "<ROOTITEM VERSION=\"1\">\n    <HISTORY_ITEM Title=\"precious\" />\n    <HISTO";
    writeFile(m_file, damaged);
    {
        QHistoryManager store;
        // With true, the damaged file is renamed with a ".bak" suffix and a new, empty history is
        // written at its path.
        QVERIFY(!store.ReadHistory(m_file, true));
        QCOMPARE(store.keptAsidePath(), m_file + ".bak");
        QCOMPARE(readBytes(m_file + ".bak"), damaged);
        QVERIFY(logText().contains("History file cannot be read; it is kept as " + m_file + ".bak"));
        // A fresh, empty history in its place.
        QVERIFY(xmllintAccepts(m_file));
        QCOMPARE(xpath(m_file, "count(/ROOTITEM/HISTORY_ITEM)"), QString("0"));

        // The save target stays m_file, so this addition is written there at once.
        QVERIFY(store.AddHistoryItem(makeRecord("new", "Player"), false));
        QCOMPARE(xpath(m_file, "count(/ROOTITEM/HISTORY_ITEM)"), QString("1"));
        // Empties the store and writes it; the destruction at the end of the block writes the file
        // again.
        store.DeleteHistory();
    }
    // Saves after the damage, the last one at destruction, never touch the kept file.
    QCOMPARE(readBytes(m_file + ".bak"), damaged);
    QCOMPARE(xpath(m_file, "string(/ROOTITEM/@VERSION)"), QString("1"));
}

void tst_QHistoryManager::earlierKeptFileIsNeverReplaced()
{
    // The usual kept-aside name is already taken, so the damaged file has to go to ".bak.2"
    // instead.
    writeFile(m_file + ".bak", "older history");
    // A root with version 7 counts as unreadable, just like broken XML.
    writeFile(m_file, "<ROOTITEM VERSION=\"7\" />");
    {
        QHistoryManager store;
        QVERIFY(!store.ReadHistory(m_file, true));
        QCOMPARE(store.keptAsidePath(), m_file + ".bak.2");
    }
    QCOMPARE(readBytes(m_file + ".bak"), QByteArray("older history"));
    QCOMPARE(readBytes(m_file + ".bak.2"), QByteArray("<ROOTITEM VERSION=\"7\" />"));
    QCOMPARE(xpath(m_file, "count(/ROOTITEM/HISTORY_ITEM)"), QString("0"));
}

void tst_QHistoryManager::missingFileBecomesSaveTarget()
{
    QHistoryManager store;
    // A missing file fails the read but still becomes the save target; no file is created until
    // there is something to write.
    QVERIFY(!store.ReadHistory(m_file, true));
    QVERIFY(!QFile::exists(m_file));
    // The first addition creates the file with one record; nothing is kept aside, because there
    // was no file to keep.
    QVERIFY(store.AddHistoryItem(makeRecord("first", "Player"), false));
    QCOMPARE(xpath(m_file, "count(/ROOTITEM/HISTORY_ITEM)"), QString("1"));
    QVERIFY(store.keptAsidePath().isEmpty());
}

// The exact bytes: the attribute order is invisible to XPath.
void tst_QHistoryManager::writesTheFileLayout()
{
    QHistoryManager store;
    store.SetSaveAuto(false);
    // An empty store writes a self-closing root carrying only its version.
    QVERIFY(store.SaveHistory(m_file));
    QCOMPARE(readBytes(m_file), kDecl + "<ROOTITEM VERSION=\"1\" />\n");

    auto* full = new QHistoryChunk;
    // Each value is the length of its key. For example, "FormatType" holds "10" and "Data" holds
    // "4". In the expected bytes the attributes follow a fixed order that does not depend on the
    // order in which they were set.
    const QStringList keys = {"FormatType", "MediaType", "Category", "Data", "IsNewFile", "CoverPath", "Album",
                              "Title", "Artist", "Channels", "SampleRate", "BitRate", "Height", "Width",
                              "PlayPosition", "CreateTime", "Duration", "FileSize", "FilePath"};
    for (const QString& key : keys)
        full->SetValue(key, QNodeValue(QString::number(key.size())));
    // The backslashes become slashes, and the ampersand is written as "&amp;".
    full->SetValue("FilePath", QNodeValue("C:\\x\\a&b.mp3"));
    // The expected bytes show this Title between single quotes, with its quotes and angle brackets
    // written as entities.
    full->SetValue("Title", QNodeValue(QString::fromUtf8("\"Zoë\" <live>")));
    store.AddHistoryItem(full, false);
    // A record with no values still writes the numeric keys as "0" and IsNewFile as "0". IsNewFile
    // is written as a flag, so the value "9" set above comes out as "1".
    store.AddHistoryItem(new QHistoryChunk, false);
    QVERIFY(store.SaveHistory(m_file));
    const QByteArray expected = kDecl
        + "<ROOTITEM VERSION=\"1\">\n"
          "    <HISTORY_ITEM FilePath=\"C:/x/a&amp;b.mp3\" FileSize=\"8\" Duration=\"8\" CreateTime=\"10\" "
          "PlayPosition=\"12\" Width=\"5\" Height=\"6\" BitRate=\"7\" SampleRate=\"10\" Channels=\"8\" Artist=\"6\" "
          "Title='&quot;Zo\xc3\xab&quot; &lt;live&gt;' Album=\"5\" CoverPath=\"9\" IsNewFile=\"1\" Data=\"4\" Category=\"8\" "
          "MediaType=\"9\" FormatType=\"10\" />\n"
          "    <HISTORY_ITEM FileSize=\"0\" Duration=\"0\" CreateTime=\"0\" PlayPosition=\"0\" Width=\"0\" "
          "Height=\"0\" BitRate=\"0\" SampleRate=\"0\" Channels=\"0\" IsNewFile=\"0\" />\n"
          "</ROOTITEM>\n";
    QCOMPARE(readBytes(m_file), expected);
    QString message;
    QVERIFY2(xmllintAccepts(m_file, &message), qPrintable(message));
    QCOMPARE(xpath(m_file, "string(/ROOTITEM/@VERSION)"), QString("1"));
    QCOMPARE(xpath(m_file, "count(/ROOTITEM/HISTORY_ITEM)"), QString("2"));
}

void tst_QHistoryManager::roundTrip()
{
    writeFile(m_file, kThreeRecords);
    {
        QHistoryManager store;
        QVERIFY(store.ReadHistory(m_file, true));
        // The change is made through the pointer the store returns. It reaches the file only
        // through the save made when the store is destroyed at the end of the block.
        store.GetItemAt(2)->SetValue("Album", QNodeValue(QString::fromUtf8("日本語")));
    }
    QString message;
    QVERIFY2(xmllintAccepts(m_file, &message), qPrintable(message));
    QCOMPARE(xpath(m_file, "count(/ROOTITEM/HISTORY_ITEM)"), QString("3"));
    // Foreign elements such as NOTES are not kept, so rewriting the file drops them.
    QCOMPARE(xpath(m_file, "count(//NOTES)"), QString("0"));
    QCOMPARE(xpath(m_file, "string(/ROOTITEM/HISTORY_ITEM[2]/@FilePath)"), QString("C:/music/two.mp3"));

    QHistoryManager again;
    again.SetSaveAuto(false);
    // A fresh store reads the rewritten file back, with automatic saving off, so the check cannot
    // change it.
    QVERIFY(again.ReadHistory(m_file, false));
    QCOMPARE(titles(again), QStringList({"One", "Two", "Three"}));
    QCOMPARE(again.GetItemAt(2)->Value("Album").Value(), QString::fromUtf8("日本語"));
    QCOMPARE(again.GetItemAt(0)->Value("Duration").toQUInt64(), quint64(1000000));
}

void tst_QHistoryManager::addAndRemoveSignals()
{
    QHistoryManager store;
    // Sets a save target without reading, so each change below is written to m_file at once.
    store.SetSavePath(m_file);
    SignalLog log(store);

    // A null record is refused without any signal.
    QVERIFY(!store.AddHistoryItem(nullptr, false));
    QVERIFY(log.order.isEmpty());

    QHistoryChunk* a = makeRecord("a", "Player");
    QVERIFY(store.AddHistoryItem(a, false));
    // An addition reports its categories first, then the increase, then the change.
    QCOMPARE(log.order, QStringList({"category[Player]", "increase", "change"}));
    QCOMPARE(xpath(m_file, "count(/ROOTITEM/HISTORY_ITEM)"), QString("1"));

    // The caller keeps a copied record.
    QHistoryChunk given;
    given.SetValue("Title", QNodeValue("b"));
    given.SetValue("Category", QNodeValue("Player"));
    log.order.clear();
    // With true the store keeps its own copy, so the caller's object on the stack stays the
    // caller's.
    QVERIFY(store.AddHistoryItem(&given, true));
    QVERIFY(store.GetItemAt(1) != &given);
    QCOMPARE(store.GetItemAt(1)->Value("Title").Value(), QString("b"));
    QCOMPARE(log.order, QStringList({"category[Player]", "increase", "change"}));

    // A removal that keeps every category says nothing of categories.
    log.order.clear();
    // "a" leaves while "b" still holds "Player", so the category set does not change and only
    // "change" is sent.
    QVERIFY(store.DeleteHistoryItem(a, true));
    QCOMPARE(log.order, QStringList({"change"}));
    QCOMPARE(xpath(m_file, "count(/ROOTITEM/HISTORY_ITEM)"), QString("1"));

    QHistoryChunk* kept = store.GetItemAt(0);
    log.order.clear();
    // With false the store lets go of the record without deleting it, so the test deletes it
    // itself below. A second removal of the same pointer fails, because the record is no longer in
    // the store.
    QVERIFY(store.DeleteHistoryItem(kept, false));
    QCOMPARE(log.order, QStringList({"category[]", "change"}));
    QVERIFY(!store.DeleteHistoryItem(kept, true));
    QVERIFY(!store.DeleteHistoryItem(nullptr, true));
    delete kept;
    QCOMPARE(xpath(m_file, "count(/ROOTITEM/HISTORY_ITEM)"), QString("0"));
}

void tst_QHistoryManager::removalByIndex()
{
    QHistoryManager store;
    store.SetSaveAuto(false);
    store.AddHistoryItem(makeRecord("a", "X"), false);
    store.AddHistoryItem(makeRecord("b", "Y"), false);
    store.AddHistoryItem(makeRecord("c", "X"), false);
    SignalLog log(store);

    // Indexes -1 and 3 fall outside a store of three records. Each call fails and sends no signal.
    QVERIFY(!store.DeleteHistoryItemAt(-1));
    QVERIFY(!store.DeleteHistoryItemAt(3));
    QVERIFY(!store.GetItemAt(-1));
    QVERIFY(!store.GetItemAt(3));
    QVERIFY(!store.IsValid(3));
    QVERIFY(log.order.isEmpty());

    // Removing "b" takes away the only "Y", which leaves the categories as {X}.
    QVERIFY(store.DeleteHistoryItemAt(1));
    QCOMPARE(titles(store), QStringList({"a", "c"}));
    QCOMPARE(log.order, QStringList({"category[X]", "change"}));
}

void tst_QHistoryManager::batchRemovalMatchesOneByOne_data()
{
    // In "drop", "?" picks a record that belongs to no store, and "-" gives null, because no
    // record has that title.
    QTest::addColumn<QStringList>("drop"); // titles; "?" is a record of no store, "-" a null
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<bool>("categoriesChange");
    // Each range told as first index, its titles and the records left then; the last one first.
    QTest::addColumn<QStringList>("told");
    QTest::newRow("categories kept") << QStringList{"c", "e"} << QStringList{"a", "b", "d", "f"} << false
                                     << QStringList{"4:e/5", "2:c/4"};
    QTest::newRow("categories dropped, out of order") << QStringList{"d", "b", "e"} << QStringList{"a", "c", "f"}
                                                      << true << QStringList{"3:de/4", "1:b/3"};
    QTest::newRow("everything") << QStringList{"a", "b", "c", "d", "e", "f"} << QStringList() << true
                                << QStringList{"0:abcdef/0"};
    // b is picked twice, and the foreign and null entries are ignored, so only a and b go, as one
    // range at 0. Y is kept because e still holds it.
    QTest::newRow("repeated, foreign and null") << QStringList{"b", "?", "b", "-", "a"}
                                                << QStringList{"c", "d", "e", "f"} << false << QStringList{"0:ab/4"};
    QTest::newRow("nothing of the store") << QStringList{"?", "-"} << QStringList{"a", "b", "c", "d", "e", "f"}
                                          << false << QStringList();
}

// The file after a batch is byte for byte the one that removals one by one leave, and the batch
// writes it and signals the change once.
void tst_QHistoryManager::batchRemovalMatchesOneByOne()
{
    QFETCH(QStringList, drop);
    QFETCH(QStringList, left);
    QFETCH(bool, categoriesChange);
    const QByteArray six = kDecl
        + "<ROOTITEM VERSION=\"1\">\n"
          "    <HISTORY_ITEM FilePath=\"/m/a.mp3\" Title=\"a\" Category=\"X\" Artist=\"Ann\" />\n"
          "    <HISTORY_ITEM FilePath=\"/m/b.mp3\" Title=\"b\" Category=\"Y\" />\n"
          "    <HISTORY_ITEM FilePath=\"/m/c.mp3\" Title=\"c\" Category=\"X\" Duration=\"5\" />\n"
          "    <HISTORY_ITEM FilePath=\"/m/d.mp3\" Title=\"d\" Category=\"Z\" />\n"
          "    <HISTORY_ITEM FilePath=\"/m/e.mp3\" Title=\"e\" Category=\"Y\" Album=\"Days\" />\n"
          "    <HISTORY_ITEM FilePath=\"/m/f.mp3\" Title=\"f\" Category=\"X\" />\n"
          "</ROOTITEM>\n";
    // Two copies of the same file: one is changed one removal at a time, the other in one batch.
    const QString singleFile = m_dir->filePath("single.xml");
    const QString batchFile = m_dir->filePath("batch.xml");
    writeFile(singleFile, six);
    writeFile(batchFile, six);
    QHistoryChunk foreign;

    // Maps each title to the store's own pointer. "?" falls back to a record outside the store,
    // and any other title with no match stays null.
    auto pick = [&](QHistoryManager& store) {
        QList<QHistoryChunk*> picked;
        for (const QString& title : drop) {
            QHistoryChunk* record = title == "?" ? &foreign : nullptr;
            for (int i = 0; i < store.GetItemCount(); ++i) {
                if (store.GetItemAt(i)->Value("Title").toQString() == title)
                    record = store.GetItemAt(i);
            }
            picked << record;
        }
        return picked;
    };

    QHistoryManager single;
    QVERIFY(single.ReadHistory(singleFile, true));
    for (QHistoryChunk* record : pick(single))
        single.DeleteHistoryItem(record, true);

    QHistoryManager batch;
    QVERIFY(batch.ReadHistory(batchFile, true));
    QSet<QString> before;
    // The categories are taken before the batch, to tell whether it changed them.
    batch.GetHistoryCategory(before);
    SignalLog log(batch);
    QStringList told;
    connect(&batch, &QHistoryManager::emitHistoryRangeRemoved, this,
            [&](int first, const std::vector<IBaseChunk*>& records) {
                QString range = QString::number(first) + ":";
                for (IBaseChunk* record : records)
                    range += static_cast<QHistoryChunk*>(record)->Value("Title").toQString();
                // The count is read inside the handler, so it shows the store as it is once that
                // range has left.
                told << range + "/" + QString::number(batch.GetItemCount());
            });
    // Returns how many records actually left. For the "repeated, foreign and null" row that is 2.
    const int removed = batch.DeleteHistoryItems(pick(batch), true);
    QTEST(told, "told");

    QCOMPARE(titles(batch), left);
    QCOMPARE(titles(single), left);
    QCOMPARE(removed, 6 - left.size());
    QCOMPARE(readBytes(batchFile), readBytes(singleFile));
    QSet<QString> after;
    batch.GetHistoryCategory(after);
    QCOMPARE(after != before, categoriesChange);
    // A batch that removes nothing sends no signal and leaves the file as it was.
    if (removed == 0) {
        QVERIFY(log.order.isEmpty());
        QCOMPARE(readBytes(batchFile), six);
        return;
    }
    QStringList sorted = after.values();
    sorted.sort();
    const QStringList expected = categoriesChange ? QStringList{"category[" + sorted.join(',') + "]", "change"}
                                                  : QStringList{"change"};
    QCOMPARE(log.order, expected);
    QCOMPARE(xpath(batchFile, "count(/ROOTITEM/HISTORY_ITEM)"), QString::number(left.size()));
}

// Records taken from many places leave in one pass, told as one change rather than range by range.
void tst_QHistoryManager::removalFromManyPlacesIsOneChange()
{
    // With 300 records, the ones where i % 3 == 1 (r1, r4 and so on) make 100 records, none of
    // them next to another.
    writeFile(m_file, manyRecords(300));
    QHistoryManager store;
    QVERIFY(store.ReadHistory(m_file, true));
    QList<QHistoryChunk*> every3rd;
    QStringList left;
    for (int i = 0; i < 300; ++i) {
        if (i % 3 == 1)
            every3rd << store.GetItemAt(i);
        else
            left << QStringLiteral("r%1").arg(i);
    }
    int ranges = 0;
    connect(&store, &QHistoryManager::emitHistoryRangeRemoved, this, [&ranges] { ++ranges; });
    QSignalSpy changes(&store, &QHistoryManager::emitHistoryChange);
    QCOMPARE(store.DeleteHistoryItems(every3rd, true), 100);
    // Scattered removals send no range signals, only one change; the file is checked by a fresh
    // read.
    QCOMPARE(ranges, 0);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(titles(store), left);
    QHistoryManager again;
    again.SetSaveAuto(false);
    QVERIFY(again.ReadHistory(m_file, false));
    QCOMPARE(titles(again), left);
}

void tst_QHistoryManager::clearingKeepsFileUntilNextSave()
{
    writeFile(m_file, kThreeRecords);
    {
        QHistoryManager store;
        QVERIFY(store.ReadHistory(m_file, true));
        SignalLog log(store);
        // ClearList empties the store and signals it, but writes nothing. The file keeps its three
        // records until the store's destruction saves the empty store.
        store.ClearList();
        QCOMPARE(log.order, QStringList({"change", "category[]"}));
        QCOMPARE(store.GetItemCount(), 0);
        QCOMPARE(readBytes(m_file), kThreeRecords);
    }
    QCOMPARE(readBytes(m_file), kDecl + "<ROOTITEM VERSION=\"1\" />\n");

    writeFile(m_file, kThreeRecords);
    QHistoryManager store;
    QVERIFY(store.ReadHistory(m_file, true));
    SignalLog log(store);
    // DeleteHistory clears the store and then writes at once, which adds a second "change".
    store.DeleteHistory();
    QCOMPARE(log.order, QStringList({"change", "category[]", "change"}));
    QCOMPARE(xpath(m_file, "count(/ROOTITEM/HISTORY_ITEM)"), QString("0"));
}

void tst_QHistoryManager::categories()
{
    QHistoryManager store;
    store.SetSaveAuto(false);
    store.AddHistoryItem(makeRecord("a", "Player"), false);
    // An empty category is a category of its own, and it appears in the set.
    store.AddHistoryItem(makeRecord("b", ""), false);
    store.AddHistoryItem(makeRecord("c", "Player"), false);
    QSet<QString> set;
    store.GetHistoryCategory(set);
    QCOMPARE(set, QSet<QString>({"Player", ""}));
    // haveCategory ignores spaces around the name but tells case apart, so "player" is not found.
    QVERIFY(store.haveCategory("  Player "));
    QVERIFY(!store.haveCategory("player"));
    QVERIFY(store.haveCategory(""));
}

// Tens of thousands of distinct values, each listed once where it first appears; empty values
// are no entry and values that differ only in case or in a prefix are apart.
void tst_QHistoryManager::valuesInFirstAppearance()
{
    QHistoryManager store;
    store.SetSaveAuto(false);
    QStringList expected;
    QSet<QString> listed;
    const int distinct = 30000;
    for (int i = 0; i < distinct + 5000; ++i) {
        // A permutation of the values, repeated from 30,000 on, with an empty one now and then.
        const int n = int((qint64(i % distinct) * 7919) % distinct);
        // Every 97th record, starting at i = 0, has an empty artist, which must not be listed.
        QString artist = i % 97 == 0 ? QString() : QStringLiteral("Artist %1").arg(n);
        // "artist 1" differs from "Artist 1" only in case, and "Artist 1" is itself a prefix of
        // values such as "Artist 10". Each of them must stay a separate entry.
        if (n == 11)
            artist = "artist 1";
        auto* record = makeRecord(QString::number(i), "Player");
        record->SetValue("Artist", QNodeValue(artist));
        // The records go straight into the list returned by GetHistoryDatas, without
        // AddHistoryItem or its signals, and GetHistoryValues must still find them.
        store.GetHistoryDatas()->push_back(record);
        if (!artist.isEmpty() && !listed.contains(artist)) {
            listed.insert(artist);
            expected << artist;
        }
    }
    const QStringList values = store.GetHistoryValues("Artist");
    QCOMPARE(values.size(), expected.size());
    QCOMPARE(values, expected);
    QCOMPARE(store.GetHistoryValues("Category"), QStringList{"Player"});
    QCOMPARE(store.GetHistoryValues("Album"), QStringList());
}

namespace {
// The values of a key as a walk over the records finds them, each checked for its first record.
QStringList walkedValues(QHistoryManager& store, const QString& key)
{
    // A slow reference: one walk in store order that keeps each non-empty value the first time it
    // is seen. It also checks that firstRecordWith names the record where the value first appears,
    // and adds a marker if it does not, so the comparison fails at that point.
    QStringList values;
    for (int i = 0; i < store.GetItemCount(); ++i) {
        const QString value = store.GetItemAt(i)->Value(key).toQString();
        if (!value.isEmpty() && !values.contains(value)) {
            values << value;
            if (store.firstRecordWith(key, value) != store.GetItemAt(i))
                values << "(not the first record)";
        }
    }
    return values;
}
} // namespace

// The values kept as records come and go are the ones a walk finds, in the same order, whatever
// the changes: additions, removals of a value's first or last record, several at once, and
// records of a load put before the ones saved while it ran.
void tst_QHistoryManager::valuesFollowEveryChange()
{
    writeFile(m_file, manyRecords(400));
    QHistoryManager store;
    store.SetSaveAuto(false);
    // The load runs while the test goes on, so the five additions below come in before the file's
    // records.
    store.LoadHistory(m_file);
    // A fixed seed makes every run make the same changes.
    QRandomGenerator random(97);
    const auto fill = [&random](QHistoryChunk* record) {
        record->SetValue("Artist", QNodeValue(QStringLiteral("Artist %1").arg(random.bounded(12))));
        if (random.bounded(3) > 0)
            record->SetValue("Album", QNodeValue(QStringLiteral("Album %1").arg(random.bounded(5))));
        return record;
    };
    // Saved while the file is read: they stay after its records.
    for (int i = 0; i < 5; ++i)
        QVERIFY(store.AddHistoryItem(fill(makeRecord(QStringLiteral("saved %1").arg(i), "Recorder")), false));
    QCOMPARE(store.GetHistoryValues("Category"), QStringList{"Recorder"});
    QSignalSpy loaded(&store, &QHistoryManager::emitHistoryLoaded);
    QVERIFY(loaded.wait(60000) || loaded.count() == 1);
    QCOMPARE(store.GetItemCount(), 405);
    // Values are listed in the order they first appear: the loaded Player categories, then
    // Recorder from the records saved during the load.
    QCOMPARE(store.GetHistoryValues("Category"), (QStringList{"Player 0", "Player 1", "Player 2", "Recorder"}));
    for (int step = 0; step < 600; ++step) {
        const int count = store.GetItemCount();
        // Below 100 records only additions are made, so the removals never empty the store.
        switch (count < 100 ? 0 : random.bounded(4)) {
        case 0:
            QVERIFY(store.AddHistoryItem(
                fill(makeRecord(QStringLiteral("n%1").arg(step), QStringLiteral("Player %1").arg(random.bounded(4)))),
                false));
            break;
        case 1:
            QVERIFY(store.DeleteHistoryItem(store.GetItemAt(random.bounded(count)), true));
            break;
        case 2:
            QVERIFY(store.DeleteHistoryItemAt(random.bounded(count)));
            break;
        default: {
            QList<QHistoryChunk*> several;
            const int first = random.bounded(count);
            // The range starts at a random index and steps by 1 or 2. Its end bound is drawn again
            // at each check, and never passes the count.
            for (int i = first; i < std::min(count, first + 1 + random.bounded(6)); i += 1 + random.bounded(2))
                several << store.GetItemAt(i);
            QCOMPARE(store.DeleteHistoryItems(several, true), several.size());
        }
        }
        // The values are compared every 7th step and after the last step, to keep the run short.
        if (step % 7 == 0 || step == 599) {
            for (const QString key : {"Category", "Artist", "Album"})
                QCOMPARE(store.GetHistoryValues(key), walkedValues(store, key));
        }
    }
}

void tst_QHistoryManager::failedSaveIsReported()
{
    // A plain file is placed where a folder is needed, so the save cannot create its path.
    writeFile(m_dir->filePath("plain"), "a file, not a folder");
    const QString impossible = m_dir->filePath("plain/History.xml");
    QHistoryManager store;
    store.SetSaveAuto(false);
    store.AddHistoryItem(makeRecord("a", "X"), false);
    QVERIFY(!store.SaveHistory(impossible));
    QVERIFY(logText().contains("History cannot be saved to " + impossible));
    // A failed save logs its path and keeps the records in the store.
    QCOMPARE(store.GetItemCount(), 1);
}

void tst_QHistoryManager::noSavePathKeepsWorking()
{
    QHistoryManager store;
    // With no save path set, changes still succeed, and no file appears in the folder.
    QVERIFY(store.AddHistoryItem(makeRecord("a", "X"), false));
    QVERIFY(store.DeleteHistoryItemAt(0));
    QVERIFY(store.AddHistoryItem(makeRecord("b", "X"), false));
    QCOMPARE(titles(store), QStringList({"b"}));
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

void tst_QHistoryManager::loadReadsAsReadHistory_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("three records and a foreign element") << kThreeRecords;
    QTest::newRow("many records") << manyRecords(3000);
    QTest::newRow("windows line ends, entities, references and a comment")
        << QByteArray("\xef\xbb\xbf<?xml version=\"1.0\" ?>\r\n<!-- <HISTORY_ITEM Title=\"not\" /> -->\r\n"
                      "<ROOTITEM VERSION=\"1\">\r\n  <HISTORY_ITEM Title=\"a &amp; b &#x41;&#66;\" Artist='say \"hi\"' />"
                      "\r\n  <!-- </ROOTITEM> -->text<HISTORY_ITEM Title=\"Zo\xc3\xab\"><CHILD x=\"1\" /></HISTORY_ITEM>\r\n"
                      "</ROOTITEM>\r\n");
    QTest::newRow("declared legacy encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<ROOTITEM VERSION=\"1\">\n"
                      "  <HISTORY_ITEM Title=\"caf\xe9 &#233;\" />\n</ROOTITEM>\n");
    // The last 30 bytes are cut off, so the XML breaks after many complete records.
    QTest::newRow("broken after many records") << manyRecords(500).left(manyRecords(500).size() - 30);
    QTest::newRow("mismatched end tag after records")
        << QByteArray(kDecl + "<ROOTITEM VERSION=\"1\">\n  <HISTORY_ITEM Title=\"a\" />\n  <X></Y>\n</ROOTITEM>\n");
    QTest::newRow("version 2") << QByteArray(kDecl + "<ROOTITEM VERSION=\"2\">\n  <HISTORY_ITEM Title=\"x\" />\n</ROOTITEM>\n");
    QTest::newRow("foreign root") << QByteArray(kDecl + "<Root_Item VERSION=\"1\">\n  <HISTORY_ITEM Title=\"x\" />\n</Root_Item>\n");
    QTest::newRow("empty file") << QByteArray();
    // What a crash or a bad disk leaves, and files that were never a history: the old reading
    // refused each of them, so they must be kept aside, not taken as an empty history.
    QByteArray zeroedHead = manyRecords(6);
    // The first 200 bytes are overwritten with zeros, as a crash can leave them.
    zeroedHead.replace(0, 200, QByteArray(200, '\0'));
    QTest::newRow("zeroed first block") << zeroedHead;
    QTest::newRow("all zeros") << QByteArray(4096, '\0');
    QByteArray noise(4096, Qt::Uninitialized);
    // A fixed seed, so the random bytes are the same on every run.
    QRandomGenerator bytes(95);
    for (char& c : noise)
        c = char(bytes.bounded(256));
    QTest::newRow("random bytes") << noise;
    QTest::newRow("text before the declaration") << QByteArray("History\n" + kThreeRecords);
    QByteArray utf16("\xff\xfe");
    // Named: a range over replace()'s result would outlive the temporary it refers to.
    const QString text = QString::fromUtf8(kThreeRecords).replace("UTF-8", "UTF-16");
    for (const QChar c : text)
        utf16 += char(c.unicode() & 0xff) + QByteArray(1, char(c.unicode() >> 8));
    QTest::newRow("UTF-16 file") << utf16;
    QTest::newRow("DOCTYPE with internal subset")
        << QByteArray(kDecl + "<!DOCTYPE ROOTITEM [\n  <!ENTITY app \"Player\">\n]>\n"
                      + kThreeRecords.mid(kDecl.size()));
    QTest::newRow("white space only") << QByteArray(" \n\t\r\n  \n");
    QTest::newRow("declaration only") << kDecl;
    QTest::newRow("comment only") << QByteArray("<!-- <ROOTITEM VERSION=\"1\" /> -->\n");
    // 300 nested elements below a valid record.
    QTest::newRow("nested too deep")
        << QByteArray(kDecl + "<ROOTITEM VERSION=\"1\"><HISTORY_ITEM Title=\"x\" />" + QByteArray("<a>").repeated(300)
                      + QByteArray("</a>").repeated(300) + "</ROOTITEM>");
}

// Loading on the worker thread gives what the reading on the spot gives: the same records, the
// same answer, and an unreadable file kept aside the same way.
void tst_QHistoryManager::loadReadsAsReadHistory()
{
    QFETCH(QByteArray, content);
    // The copy lives in another folder under the same name, so that the kept-aside files of the
    // two stores cannot collide.
    QTemporaryDir other;
    const QString copy = other.filePath("History.xml");
    writeFile(m_file, content);
    writeFile(copy, content);

    QHistoryManager reference;
    reference.SetSaveAuto(false);
    // The reference reads on the spot, with automatic saving off, and gives the answer and records
    // the load must match.
    const bool expected = reference.ReadHistory(m_file, true);
    QHistoryManager store;
    store.SetSaveAuto(false);
    bool read = false;
    // Fails if the load times out or its batches skip or overlap indexes.
    QVERIFY(loadAll(store, copy, &read));
    QVERIFY(!store.isLoading());
    QCOMPARE(read, expected);
    QCOMPARE(written(store), written(reference));
    QSet<QString> a, b;
    reference.GetHistoryCategory(a);
    store.GetHistoryCategory(b);
    QCOMPARE(b, a);
    QCOMPARE(store.keptAsidePath().isEmpty(), reference.keptAsidePath().isEmpty());
    // Both files must end up with the same bytes, whether each was left alone or replaced by an
    // empty history.
    QCOMPARE(readBytes(copy), readBytes(m_file));
    if (!reference.keptAsidePath().isEmpty())
        QCOMPARE(readBytes(store.keptAsidePath()), content);
}

void tst_QHistoryManager::changesDuringLoadAreKeptAndWrittenOnce_data()
{
    QTest::addColumn<bool>("background");
    QTest::newRow("written at once") << false;
    QTest::newRow("written in the background") << true;
}

// Saves and removals that come while the file is read stay: nothing is written until the whole
// file is in, then the file is written once with the read records first, in their order.
void tst_QHistoryManager::changesDuringLoadAreKeptAndWrittenOnce()
{
    // Runs once with writes made at once, and once with writes done in the background.
    QFETCH(bool, background);
    const QByteArray content = manyRecords(3000);
    writeFile(m_file, content);
    QHistoryManager store;
    store.SetWriteInBackground(background);
    QSignalSpy writes(&store, &QHistoryManager::emitHistoryWritten);
    QSignalSpy loaded(&store, &QHistoryManager::emitHistoryLoaded);
    QSignalSpy increases(&store, &QHistoryManager::emitHistoryInCrease);
    // LoadHistory returns before any of the file is read, so index 1 below is the second addition,
    // "removed".
    store.LoadHistory(m_file);
    // Nothing is taken in before the event loop runs: the store holds none of the file yet.
    QVERIFY(store.isLoading());
    QVERIFY(store.AddHistoryItem(makeRecord("saved first", "Recorder"), false));
    QVERIFY(store.AddHistoryItem(makeRecord("removed", "Recorder"), false));
    QVERIFY(store.AddHistoryItem(makeRecord("saved last", "Recorder"), false));
    QVERIFY(store.DeleteHistoryItem(store.GetItemAt(1), true));
    QCOMPARE(writes.count(), 0);
    QCOMPARE(readBytes(m_file), content);
    // A record of the file is removed as soon as it is shown, while the load has not ended.
    auto* once = new QObject(&store);
    // The context object is deleted on the first insertion, which disconnects the handler, so it
    // removes only the first record shown: r0.
    connect(&store, &QHistoryManager::emitHistoryInserted, once, [&store, once](int first) {
        delete once;
        QVERIFY(store.isLoading());
        QCOMPARE(store.GetItemAt(first)->Value("Title").toQString(), QString("r0"));
        QVERIFY(store.DeleteHistoryItem(store.GetItemAt(first), true));
    });
    QVERIFY(loaded.wait(60000) || loaded.count() == 1);
    QCOMPARE(loaded.first().first().toBool(), true);
    // Waits for pending background writes; QTRY then also lets a queued written signal arrive.
    store.waitForWrites();
    QTRY_COMPARE(writes.count(), 1);
    QVERIFY(writes.first().first().toBool());
    // Only the three additions count as increases; the loaded records do not.
    QCOMPARE(increases.count(), 3);

    QStringList expected;
    for (int i = 1; i < 3000; ++i)
        expected << QStringLiteral("r%1").arg(i);
    expected << "saved first" << "saved last";
    QCOMPARE(titles(store), expected);
    QHistoryManager again;
    again.SetSaveAuto(false);
    QVERIFY(again.ReadHistory(m_file, false));
    QCOMPARE(titles(again), expected);
    QSet<QString> categories;
    store.GetHistoryCategory(categories);
    QCOMPARE(categories, QSet<QString>({"Player 0", "Player 1", "Player 2", "Recorder"}));
}

// A store that goes while it reads, with nothing changed, leaves the file as it was; one asked to
// write meanwhile first takes in the whole file.
void tst_QHistoryManager::partialStoreIsNeverWritten()
{
    const QByteArray content = manyRecords(3000);
    writeFile(m_file, content);
    for (bool background : {false, true}) {
        {
            QHistoryManager store;
            // Each pass destroys a store in the middle of its load. The file must keep its 3000
            // records untouched, whether writes are made at once or in the background.
            store.SetWriteInBackground(background);
            // Even with the file already its save target.
            store.SetSavePath(m_file);
            store.LoadHistory(m_file);
            QVERIFY(store.isLoading());
        }
        QCOMPARE(readBytes(m_file), content);
    }

    const QString other = m_dir->filePath("Other.xml");
    QHistoryManager store;
    store.SetSaveAuto(false);
    store.LoadHistory(m_file);
    // A save asked for during the load first reads the whole file, so the load has ended and all
    // 3000 records are written.
    QVERIFY(store.SaveHistory(other));
    QVERIFY(!store.isLoading());
    QCOMPARE(store.GetItemCount(), 3000);
    QHistoryManager again;
    again.SetSaveAuto(false);
    QVERIFY(again.ReadHistory(other, false));
    QCOMPARE(titles(again), titles(store));
    QCOMPARE(titles(again).last(), QString("r2999"));
}

// A save lets go of its journal entry once its record is on disk, with every record of the
// file, however the store writes and even when it is still reading; never after a failed write.
void tst_QHistoryManager::dyingStoreSignalsNothing_data()
{
    QTest::addColumn<bool>("duringLoad");
    QTest::addColumn<bool>("background");
    QTest::newRow("closed during a load, written at once") << true << false;
    QTest::newRow("closed during a load, written in the background") << true << true;
    QTest::newRow("closed right after a save, written at once") << false << false;
    QTest::newRow("closed right after a save, written in the background") << false << true;
}

// The store's owner destroys it last, half destroyed itself: the end of a load and the last
// write that the destruction still makes reach no one, and the file holds every record.
void tst_QHistoryManager::dyingStoreSignalsNothing()
{
    QFETCH(bool, duringLoad);
    QFETCH(bool, background);
    // 3000 records, so that in the load rows the store is still reading when it is destroyed.
    writeFile(m_file, manyRecords(3000));
    QStringList heard;
    {
        auto store = std::make_unique<QHistoryManager>();
        QObject owner;
        // Makes a handler that appends the given signal name to heard.
        const auto hear = [&heard](const char* name) { return [&heard, name] { heard << name; }; };
        QHistoryManager* s = store.get();
        connect(s, &QHistoryManager::emitHistoryInCrease, &owner, hear("increase"));
        connect(s, &QHistoryManager::emitCategoryChange, &owner, hear("category"));
        connect(s, &QHistoryManager::emitHistoryChange, &owner, hear("change"));
        connect(s, &QHistoryManager::emitHistoryInserted, &owner, hear("inserted"));
        connect(s, &QHistoryManager::emitHistoryLoaded, &owner, hear("loaded"));
        connect(s, &QHistoryManager::emitHistoryWritten, &owner, hear("written"));
        store->SetWriteInBackground(background);
        if (duringLoad) {
            store->LoadHistory(m_file);
        } else {
            QVERIFY(store->ReadHistory(m_file, true));
        }
        QVERIFY(store->AddHistoryItem(makeRecord("saved last", "Recorder"), false));
        QCOMPARE(store->isLoading(), duringLoad);
        // The signals sent by the setup are forgotten, so only what the destruction sends is
        // checked.
        heard.clear();
        // The store is destroyed while owner, the receiver of every connection, is still alive;
        // none of the six signals may reach it.
        store.reset();
        QCOMPARE(heard, QStringList());
    }
    QHistoryManager again;
    again.SetSaveAuto(false);
    QVERIFY(again.ReadHistory(m_file, false));
    // The file holds the 3000 records read and the one saved last, written by the store's
    // destruction.
    QCOMPARE(again.GetItemCount(), 3001);
    QCOMPARE(titles(again).last(), QString("saved last"));
}

void tst_QHistoryManager::savedRecordIsOnDiskWhenStored()
{
    writeFile(m_file, manyRecords(3000));
    QHistoryManager store;
    store.SetWriteInBackground(true);
    store.LoadHistory(m_file);
    QStringList onDisk;
    // Stores one record through addHistoryInfo and asks whenWritten to read the file from disk
    // once that record is written.
    const auto save = [&](const QString& title) {
        auto* info = new Sonavex::HistoryInfo;
        info->filePath = "/music/" + title + ".mp3";
        info->title = title;
        store.addHistoryInfo(info);
        store.whenWritten([&] {
            QHistoryManager disk;
            disk.SetSaveAuto(false);
            disk.ReadHistory(m_file, false);
            onDisk = titles(disk);
        });
    };
    save("during the load");
    QVERIFY(store.isLoading());
    // During the load the callback has not run yet, because the file cannot be written before all
    // of it is read.
    QVERIFY(onDisk.isEmpty());
    QTRY_VERIFY(!onDisk.isEmpty());
    QCOMPARE(onDisk.size(), 3001);
    QCOMPARE(onDisk.last(), QString("during the load"));
    onDisk.clear();
    save("after it");
    QTRY_COMPARE(onDisk, titles(store));
    QCOMPARE(onDisk.size(), 3002);

    // Nothing new to write: at once.
    bool ran = false;
    // With nothing left to write, the callback runs before whenWritten returns.
    store.whenWritten([&] { ran = true; });
    QVERIFY(ran);
    // A write that fails releases nothing.
    store.SetSavePath(m_dir->filePath("no folder/History.xml"));
    onDisk.clear();
    QSignalSpy writes(&store, &QHistoryManager::emitHistoryWritten);
    save("lost");
    QTRY_COMPARE(writes.count(), 1);
    QVERIFY(!writes.first().first().toBool());
    QVERIFY(onDisk.isEmpty());
}

void tst_QHistoryManager::writesAsItsTreeIsWritten_data()
{
    QTest::addColumn<QStringList>("values");
    // Each value is "key=value", split at the first '='.
    QTest::newRow("no records") << QStringList();
    QTest::newRow("plain") << QStringList{"Title=One", "Artist=A", "Duration=1000000"};
    QTest::newRow("markup and both quotes")
        << QStringList{"Title=\"Zo\u00eb\" & 'friends' <live>", "Album=it's", "Category=a\"b"};
    QTest::newRow("blanks and control characters")
        << QStringList{"Title=  two  spaces  ", "Artist=tab\there", QString("Album=bell") + QChar(7), "Data= "};
    QTest::newRow("paths, marks and numbers")
        << QStringList{"FilePath=C:\\x\\\u65e5\u672c.mp3", "CoverPath=//server//c.png", "Incomplete=1", "IsNewFile=1",
                       "Width=1920", "SampleRate=44100", "FormatType=mp3"};
}

// History.xml is written straight from the records, byte for byte as their tree was written.
void tst_QHistoryManager::writesAsItsTreeIsWritten()
{
    QFETCH(QStringList, values);
    QHistoryManager store;
    store.SetSaveAuto(false);
    // Three identical records when there are values, none otherwise; the empty record below is
    // added in every row.
    for (int copies = 0; copies < (values.isEmpty() ? 0 : 3); ++copies) {
        auto* record = new QHistoryChunk;
        for (const QString& value : values)
            record->SetValue(value.section('=', 0, 0), QNodeValue(value.section('=', 1)));
        store.AddHistoryItem(record, false);
    }
    store.AddHistoryItem(new QHistoryChunk, false);
    // The tree is built by hand: a ROOTITEM element with VERSION 1 and each record's node.
    // unique_ptr releases the tree through ReleaseElement.
    std::unique_ptr<QXMLElement, void (*)(QXMLElement*)> tree(QXMLElement::CreateElementByName("ROOTITEM"),
                                                               QXMLElement::ReleaseElement);
    tree->AddChild("VERSION", QNodeValue(1));
    for (int i = 0; i < store.GetItemCount(); ++i)
        tree->AddChild(store.GetItemAt(i)->ToHistoryNode(), false);
    const QString fromTree = m_dir->filePath("tree.xml");
    QVERIFY(tree->ExportXmlFile(fromTree));
    QVERIFY(store.SaveHistory(m_file));
    // The store's own save must give exactly the bytes that exporting the tree gives.
    QCOMPARE(readBytes(m_file), readBytes(fromTree));
    store.ClearList();
    QVERIFY(store.SaveHistory(m_file));
    QCOMPARE(readBytes(m_file), kDecl + "<ROOTITEM VERSION=\"1\" />\n");
}

// A save into a history of 100,000 records is recorded and written once by the background
// writer, as a save at once would write the store; so is a removal after it.
void tst_QHistoryManager::changesToALongHistoryAreWrittenOnce()
{
    const int count = 100000;
    writeFile(m_file, manyRecords(count));
    QHistoryManager store;
    store.SetWriteInBackground(true);
    // The file is the save target, and the background writer handles later changes.
    QVERIFY(store.ReadHistory(m_file, true));
    QSignalSpy writes(&store, &QHistoryManager::emitHistoryWritten);
    SignalLog log(store);

    auto* info = new Sonavex::HistoryInfo;
    info->filePath = "C:\\music\\saved.mp3";
    info->title = "saved";
    info->category = "Recorder";
    store.addHistoryInfo(info);
    // The info is stored as a record at the end, at index count.
    QCOMPARE(store.GetItemCount(), count + 1);
    // Recorder is a new category, so the category set is sent again, including it, before the
    // increase.
    QCOMPARE(log.order, QStringList({"category[Player 0,Player 1,Player 2,Recorder]", "increase", "change"}));
    store.waitForWrites();
    QTRY_COMPARE(writes.count(), 1);
    QVERIFY(writes.first().first().toBool());
    QHistoryManager disk;
    disk.SetSaveAuto(false);
    QVERIFY(disk.ReadHistory(m_file, false));
    QCOMPARE(disk.GetItemCount(), count + 1);
    QCOMPARE(disk.GetItemAt(count)->Value("Title").toQString(), QString("saved"));
    // The backslashes of the saved path are written as forward slashes.
    QCOMPARE(disk.GetItemAt(count)->Value("FilePath").toQString(), QString("C:/music/saved.mp3"));
    QCOMPARE(disk.GetItemAt(count - 1)->Value("Title").toQString(), QString("r%1").arg(count - 1));

    // The last record of a category goes with its category; the file follows without it.
    log.order.clear();
    // The saved record held the only Recorder, so removing it sends the reduced category set. The
    // removal at index count / 2, r50000, adds a second change.
    QVERIFY(store.DeleteHistoryItem(store.GetItemAt(count), true));
    QVERIFY(store.DeleteHistoryItemAt(count / 2));
    QCOMPARE(log.order, QStringList({"category[Player 0,Player 1,Player 2]", "change", "change"}));
    store.waitForWrites();
    QTRY_VERIFY(writes.count() >= 2);
    QVERIFY(writes.last().first().toBool());
    const QByteArray background = readBytes(m_file);
    // The file the background writer left must have exactly the bytes that an immediate save of
    // the same store writes.
    QVERIFY(store.SaveHistory(m_file));
    QCOMPARE(background, readBytes(m_file));
    QVERIFY(!background.contains("saved.mp3"));
    QVERIFY(!background.contains(QStringLiteral("r%1.mp3").arg(count / 2).toUtf8()));
}

// Provides main with a core application and no GUI; the signal spies and QTRY checks need its
// event loop.
QTEST_GUILESS_MAIN(tst_QHistoryManager)
#include "tst_QHistoryManager.moc"
