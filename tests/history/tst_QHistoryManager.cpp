#include "common/XmlOracle.h"
#include "foundation/log/MMLog.h"
#include "history/QHistoryChunk.h"
#include "history/QHistoryManager.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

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
    explicit SignalLog(QHistoryManager& store)
    {
        connect(&store, &QHistoryManager::emitHistoryInCrease, this, [this] { order << "increase"; });
        connect(&store, &QHistoryManager::emitHistoryChange, this, [this] { order << "change"; });
        connect(&store, &QHistoryManager::emitCategoryChange, this, [this](QSet<QString> set) {
            QStringList sorted = set.values();
            sorted.sort();
            order << "category[" + sorted.join(',') + "]";
        });
    }
    QStringList order;
};

QHistoryChunk* makeRecord(const QString& title, const QString& category)
{
    auto* record = new QHistoryChunk;
    record->SetValue("FilePath", QNodeValue("/music/" + title + ".mp3"));
    record->SetValue("Title", QNodeValue(title));
    record->SetValue("Category", QNodeValue(category));
    return record;
}

QString xpath(const QString& file, const QString& expression)
{
    QProcess lint;
    lint.start("xmllint", {"--xpath", expression, file});
    lint.waitForFinished(30000);
    return QString::fromUtf8(lint.readAllStandardOutput()).trimmed();
}

QStringList titles(QHistoryManager& store)
{
    QStringList out;
    for (int i = 0; i < store.GetItemCount(); ++i)
        out << store.GetItemAt(i)->Value("Title").Value();
    return out;
}

} // namespace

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
    void clearingKeepsFileUntilNextSave();
    void categories();
    void valuesInFirstAppearance();
    void failedSaveIsReported();
    void noSavePathKeepsWorking();

private:
    QString logText() const;

    QTemporaryDir m_logDir;
    QTemporaryDir* m_dir = nullptr;
    QString m_file;
};

void tst_QHistoryManager::initTestCase()
{
    QVERIFY(m_logDir.isValid());
    MMLogEnable(1);
    QVERIFY(MMLogInit(QFile::encodeName(m_logDir.path()).constData(), "log.txt"));
    if (QStandardPaths::findExecutable("xmllint").isEmpty())
        QSKIP("xmllint (libxml2-utils) is not installed");
}

void tst_QHistoryManager::init()
{
    delete m_dir;
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_file = m_dir->filePath("History.xml");
}

QString tst_QHistoryManager::logText() const
{
    return QString::fromUtf8(readBytes(m_logDir.filePath("log.txt")));
}

void tst_QHistoryManager::readsRecordsInFileOrder()
{
    writeFile(m_file, kThreeRecords);
    QHistoryManager store;
    SignalLog log(store);
    QVERIFY(store.ReadHistory(m_file, true));
    QCOMPARE(titles(store), QStringList({"One", "Two", "Three"}));
    QCOMPARE(store.GetItemAt(1)->Value("FilePath").Value(), QString("C:/music/two.mp3"));
    QCOMPARE(store.GetItemAt(0)->Value("CreateTime").toQUInt64(), quint64(1700000000000000));
    // The clearing pair first, then the read's own pair; reading never counts as an increase.
    QCOMPARE(log.order, QStringList({"change", "category[]", "category[Browser,Player]", "change"}));
    QCOMPARE(int(store.GetHistoryDatas()->size()), 3);
    QVERIFY(store.keptAsidePath().isEmpty());
    QCOMPARE(readBytes(m_file), kThreeRecords);
}

void tst_QHistoryManager::refusesUnreadableFiles_data()
{
    QTest::addColumn<QByteArray>("content");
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
    const int logBefore = logText().count("History XML Version > 1");

    QHistoryManager store;
    store.SetSaveAuto(false);
    SignalLog log(store);
    QVERIFY(!store.ReadHistory(m_file, false));
    QCOMPARE(store.GetItemCount(), 0);
    QCOMPARE(log.order, QStringList({"change", "category[]"}));
    QCOMPARE(logText().count("History XML Version > 1"), logBefore + (versionLine ? 1 : 0));
    QCOMPARE(readBytes(m_file), content);
    QVERIFY(!QFile::exists(m_file + ".bak"));
}

void tst_QHistoryManager::damagedFileIsKeptAside()
{
    const QByteArray damaged = kDecl + "<ROOTITEM VERSION=\"1\">\n    <HISTORY_ITEM Title=\"precious\" />\n    <HISTO";
    writeFile(m_file, damaged);
    {
        QHistoryManager store;
        QVERIFY(!store.ReadHistory(m_file, true));
        QCOMPARE(store.keptAsidePath(), m_file + ".bak");
        QCOMPARE(readBytes(m_file + ".bak"), damaged);
        QVERIFY(logText().contains("History file cannot be read; it is kept as " + m_file + ".bak"));
        // A fresh, empty history in its place.
        QVERIFY(xmllintAccepts(m_file));
        QCOMPARE(xpath(m_file, "count(/ROOTITEM/HISTORY_ITEM)"), QString("0"));

        QVERIFY(store.AddHistoryItem(makeRecord("new", "Player"), false));
        QCOMPARE(xpath(m_file, "count(/ROOTITEM/HISTORY_ITEM)"), QString("1"));
        store.DeleteHistory();
    }
    // Saves after the damage, the last one at destruction, never touch the kept file.
    QCOMPARE(readBytes(m_file + ".bak"), damaged);
    QCOMPARE(xpath(m_file, "string(/ROOTITEM/@VERSION)"), QString("1"));
}

void tst_QHistoryManager::earlierKeptFileIsNeverReplaced()
{
    writeFile(m_file + ".bak", "older history");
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
    QVERIFY(!store.ReadHistory(m_file, true));
    QVERIFY(!QFile::exists(m_file));
    QVERIFY(store.AddHistoryItem(makeRecord("first", "Player"), false));
    QCOMPARE(xpath(m_file, "count(/ROOTITEM/HISTORY_ITEM)"), QString("1"));
    QVERIFY(store.keptAsidePath().isEmpty());
}

// The exact bytes: the attribute order is invisible to XPath.
void tst_QHistoryManager::writesTheFileLayout()
{
    QHistoryManager store;
    store.SetSaveAuto(false);
    QVERIFY(store.SaveHistory(m_file));
    QCOMPARE(readBytes(m_file), kDecl + "<ROOTITEM VERSION=\"1\" />\n");

    auto* full = new QHistoryChunk;
    const QStringList keys = {"FormatType", "MediaType", "Category", "Data", "IsNewFile", "CoverPath", "Album",
                              "Title", "Artist", "Channels", "SampleRate", "BitRate", "Height", "Width",
                              "PlayPosition", "CreateTime", "Duration", "FileSize", "FilePath"};
    for (const QString& key : keys)
        full->SetValue(key, QNodeValue(QString::number(key.size())));
    full->SetValue("FilePath", QNodeValue("C:\\x\\a&b.mp3"));
    full->SetValue("Title", QNodeValue(QString::fromUtf8("\"Zoë\" <live>")));
    store.AddHistoryItem(full, false);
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
        store.GetItemAt(2)->SetValue("Album", QNodeValue(QString::fromUtf8("日本語")));
    }
    QString message;
    QVERIFY2(xmllintAccepts(m_file, &message), qPrintable(message));
    QCOMPARE(xpath(m_file, "count(/ROOTITEM/HISTORY_ITEM)"), QString("3"));
    QCOMPARE(xpath(m_file, "count(//NOTES)"), QString("0"));
    QCOMPARE(xpath(m_file, "string(/ROOTITEM/HISTORY_ITEM[2]/@FilePath)"), QString("C:/music/two.mp3"));

    QHistoryManager again;
    again.SetSaveAuto(false);
    QVERIFY(again.ReadHistory(m_file, false));
    QCOMPARE(titles(again), QStringList({"One", "Two", "Three"}));
    QCOMPARE(again.GetItemAt(2)->Value("Album").Value(), QString::fromUtf8("日本語"));
    QCOMPARE(again.GetItemAt(0)->Value("Duration").toQUInt64(), quint64(1000000));
}

void tst_QHistoryManager::addAndRemoveSignals()
{
    QHistoryManager store;
    store.SetSavePath(m_file);
    SignalLog log(store);

    QVERIFY(!store.AddHistoryItem(nullptr, false));
    QVERIFY(log.order.isEmpty());

    QHistoryChunk* a = makeRecord("a", "Player");
    QVERIFY(store.AddHistoryItem(a, false));
    QCOMPARE(log.order, QStringList({"category[Player]", "increase", "change"}));
    QCOMPARE(xpath(m_file, "count(/ROOTITEM/HISTORY_ITEM)"), QString("1"));

    // The caller keeps a copied record.
    QHistoryChunk given;
    given.SetValue("Title", QNodeValue("b"));
    given.SetValue("Category", QNodeValue("Player"));
    log.order.clear();
    QVERIFY(store.AddHistoryItem(&given, true));
    QVERIFY(store.GetItemAt(1) != &given);
    QCOMPARE(store.GetItemAt(1)->Value("Title").Value(), QString("b"));
    QCOMPARE(log.order, QStringList({"category[Player]", "increase", "change"}));

    // A removal that keeps every category says nothing of categories.
    log.order.clear();
    QVERIFY(store.DeleteHistoryItem(a, true));
    QCOMPARE(log.order, QStringList({"change"}));
    QCOMPARE(xpath(m_file, "count(/ROOTITEM/HISTORY_ITEM)"), QString("1"));

    QHistoryChunk* kept = store.GetItemAt(0);
    log.order.clear();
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

    QVERIFY(!store.DeleteHistoryItemAt(-1));
    QVERIFY(!store.DeleteHistoryItemAt(3));
    QVERIFY(!store.GetItemAt(-1));
    QVERIFY(!store.GetItemAt(3));
    QVERIFY(!store.IsValid(3));
    QVERIFY(log.order.isEmpty());

    QVERIFY(store.DeleteHistoryItemAt(1));
    QCOMPARE(titles(store), QStringList({"a", "c"}));
    QCOMPARE(log.order, QStringList({"category[X]", "change"}));
}

void tst_QHistoryManager::batchRemovalMatchesOneByOne_data()
{
    QTest::addColumn<QStringList>("drop"); // titles; "?" is a record of no store, "-" a null
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<bool>("categoriesChange");
    QTest::newRow("categories kept") << QStringList{"c", "e"} << QStringList{"a", "b", "d", "f"} << false;
    QTest::newRow("categories dropped, out of order") << QStringList{"d", "b", "e"} << QStringList{"a", "c", "f"}
                                                      << true;
    QTest::newRow("everything") << QStringList{"a", "b", "c", "d", "e", "f"} << QStringList() << true;
    QTest::newRow("repeated, foreign and null") << QStringList{"b", "?", "b", "-", "a"}
                                                << QStringList{"c", "d", "e", "f"} << false;
    QTest::newRow("nothing of the store") << QStringList{"?", "-"} << QStringList{"a", "b", "c", "d", "e", "f"}
                                          << false;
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
    const QString singleFile = m_dir->filePath("single.xml");
    const QString batchFile = m_dir->filePath("batch.xml");
    writeFile(singleFile, six);
    writeFile(batchFile, six);
    QHistoryChunk foreign;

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
    batch.GetHistoryCategory(before);
    SignalLog log(batch);
    const int removed = batch.DeleteHistoryItems(pick(batch), true);

    QCOMPARE(titles(batch), left);
    QCOMPARE(titles(single), left);
    QCOMPARE(removed, 6 - left.size());
    QCOMPARE(readBytes(batchFile), readBytes(singleFile));
    QSet<QString> after;
    batch.GetHistoryCategory(after);
    QCOMPARE(after != before, categoriesChange);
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

void tst_QHistoryManager::clearingKeepsFileUntilNextSave()
{
    writeFile(m_file, kThreeRecords);
    {
        QHistoryManager store;
        QVERIFY(store.ReadHistory(m_file, true));
        SignalLog log(store);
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
    store.DeleteHistory();
    QCOMPARE(log.order, QStringList({"change", "category[]", "change"}));
    QCOMPARE(xpath(m_file, "count(/ROOTITEM/HISTORY_ITEM)"), QString("0"));
}

void tst_QHistoryManager::categories()
{
    QHistoryManager store;
    store.SetSaveAuto(false);
    store.AddHistoryItem(makeRecord("a", "Player"), false);
    store.AddHistoryItem(makeRecord("b", ""), false);
    store.AddHistoryItem(makeRecord("c", "Player"), false);
    QSet<QString> set;
    store.GetHistoryCategory(set);
    QCOMPARE(set, QSet<QString>({"Player", ""}));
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
        QString artist = i % 97 == 0 ? QString() : QStringLiteral("Artist %1").arg(n);
        if (n == 11)
            artist = "artist 1";
        auto* record = makeRecord(QString::number(i), "Player");
        record->SetValue("Artist", QNodeValue(artist));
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

void tst_QHistoryManager::failedSaveIsReported()
{
    writeFile(m_dir->filePath("plain"), "a file, not a folder");
    const QString impossible = m_dir->filePath("plain/History.xml");
    QHistoryManager store;
    store.SetSaveAuto(false);
    store.AddHistoryItem(makeRecord("a", "X"), false);
    QVERIFY(!store.SaveHistory(impossible));
    QVERIFY(logText().contains("History cannot be saved to " + impossible));
    QCOMPARE(store.GetItemCount(), 1);
}

void tst_QHistoryManager::noSavePathKeepsWorking()
{
    QHistoryManager store;
    QVERIFY(store.AddHistoryItem(makeRecord("a", "X"), false));
    QVERIFY(store.DeleteHistoryItemAt(0));
    QVERIFY(store.AddHistoryItem(makeRecord("b", "X"), false));
    QCOMPARE(titles(store), QStringList({"b"}));
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

QTEST_GUILESS_MAIN(tst_QHistoryManager)
#include "tst_QHistoryManager.moc"
