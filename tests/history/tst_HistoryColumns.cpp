/*
 * Tests the history list's columns. QHistoryHeaderManager holds the columns, each a list of keys
 * with a display type. QHistoryModel shows QHistoryChunk records through those columns, and
 * QHistorySortModel sorts them by the type of their values and filters them by category.
 * QStyleBtnManager registers row buttons by column and by key. SortedList wires a manager, a model
 * and a proxy together in that order, over records that Records builds from "key=value" lines and
 * owns.
 */
#include "history/QHistoryChunk.h"
#include "history/QHistoryHeader.h"
#include "history/QHistoryHeaderManager.h"
#include "history/QHistoryModel.h"
#include "history/QHistorySortModel.h"
#include "history/QStyleBtnCtrl.h"
#include "history/QStyleBtnManager.h"
#include "widgets/views/QDelegateControl.h"
#include "widgets/views/QRNStyleButton.h"

#include <QPointer>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Records made from "key=value;key=value" lines, owned by the fixture.
class Records
{
public:
    explicit Records(const QStringList& lines)
    {
        for (const QString& line : lines) {
            auto* record = new QHistoryChunk;
            for (const QString& pair : line.split(';', Qt::SkipEmptyParts)) {
                // With no '=', indexOf gives -1; left(-1) returns the whole pair and mid(0)
                // returns it too, so "abc" gives key "abc" with value "abc".
                const int eq = pair.indexOf('=');
                record->SetValue(pair.left(eq), QNodeValue(pair.mid(eq + 1)));
            }
            m_rows.push_back(record);
        }
    }
    ~Records()
    {
        // Deletes each one as the QHistoryChunk it was created as.
        for (IBaseChunk* row : m_rows)
            delete static_cast<QHistoryChunk*>(row);
    }
    // The model keeps this pointer, so the records have to outlive it.
    std::vector<IBaseChunk*>* rows() { return &m_rows; }

private:
    std::vector<IBaseChunk*> m_rows;
};

// One column over the records, through the history model and its sort model.
struct SortedList
{
    SortedList(const QStringList& lines, const QStringList& keys)
        : rows(lines)
    {
        // Index -1 appends, so the column given by keys becomes column 0.
        manager.addHistoryHeader(keys, -1, HD_Plain);
        model.setHeaderManager(&manager);
        model.setDatas(rows.rows());
        proxy.setHeaderManager(&manager);
        proxy.setSourceModel(&model);
    }
    // Declared first, so the records are built before the model is given them and destroyed after
    // the model and proxy are gone.
    Records rows;
    QHistoryHeaderManager manager;
    QHistoryModel model;
    QHistorySortModel proxy;
};

QString reversed(const QString& key)
{
    QString out = key;
    std::reverse(out.begin(), out.end());
    return out;
}

QStringList columnKeys(const QHistoryHeaderManager& manager)
{
    QStringList out;
    for (int column = 0; column < manager.columnCount(); ++column)
        out << (manager.atColumn(column) ? manager.atColumn(column)->keys().join('+') : QString("-"));
    return out;
}

// Maps each proxy row back to its source record, giving the Title values in the order they are
// shown after sorting and filtering.
QStringList shownTitles(const QSortFilterProxyModel& proxy)
{
    QStringList out;
    auto* model = static_cast<QBaseDetailsModel*>(proxy.sourceModel());
    for (int row = 0; row < proxy.rowCount(); ++row) {
        auto* record = static_cast<QHistoryChunk*>(model->chunkFromIndex(proxy.mapToSource(proxy.index(row, 0))));
        out << record->Value("Title").Value();
    }
    return out;
}

} // namespace

class tst_HistoryColumns : public QObject
{
    Q_OBJECT

private slots:
    void headersAddReplaceDelete();
    void headerLookups();
    void headerNames();
    void modelTexts();
    void typedSorting_data();
    void typedSorting();
    void categoryFilter();
    void buttonRegistry();
    void removingKeysDetachesAndFreesGroups();
};

void tst_HistoryColumns::headersAddReplaceDelete()
{
    QHistoryHeaderManager manager;
    QSignalSpy changes(&manager, &QHistoryHeaderManager::emitHeaderChange);
    QCOMPARE(manager.addHistoryHeader({"Title"}, -1, HD_Plain), 0);
    // Index 1 equals the column count, so the header is appended.
    QCOMPARE(manager.addHistoryHeader({"Artist"}, 0 + 1, HD_Plain), 1);
    QCOMPARE(manager.addHistoryHeader({"Duration"}, 2, HD_TimeHourMinuteSecond), 2);
    // Outside the columns: appended.
    QCOMPARE(manager.addHistoryHeader({"FileSize"}, 7, HD_SizeAuto), 3);
    QCOMPARE(changes.count(), 4);

    // Inside: replaced.
    QCOMPARE(manager.addHistoryHeader({"Album", "Artist"}, 1, HD_Plain), 1);
    QCOMPARE(manager.columnCount(), 4);
    QCOMPARE(columnKeys(manager), QStringList({"Title", "Album+Artist", "Duration", "FileSize"}));
    QHistoryHeader* replaced = manager.atColumn(1);
    // The new header starts with text shown and a values tooltip.
    QCOMPARE(replaced->showText(), true);
    QCOMPARE(int(replaced->toolTip()), int(HTT_Values));

    changes.clear();
    manager.deleteColumn(0);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(columnKeys(manager), QStringList({"Album+Artist", "Duration", "FileSize"}));
    // After the delete, only columns 0–2 remain, so 3 and -1 are ignored and emit nothing.
    manager.deleteColumn(3);
    manager.deleteColumn(-1);
    QCOMPARE(changes.count(), 1);

    // Display settings change one column and announce nothing.
    manager.setColumnDisplay(1, HD_TimeMillisecond);
    // Found by key, with surrounding blanks trimmed.
    manager.setColumnDisplay(" FileSize ", HD_SizeMB);
    manager.setHistoryToolTip(0, HTT_AllColumns);
    manager.setAllShowText(false);
    QCOMPARE(int(manager.atColumn(1)->type()), int(HD_TimeMillisecond));
    QCOMPARE(int(manager.atColumn(2)->type()), int(HD_SizeMB));
    QCOMPARE(int(manager.atColumn(0)->toolTip()), int(HTT_AllColumns));
    QCOMPARE(manager.atColumn(2)->showText(), false);
    QCOMPARE(changes.count(), 1);

    manager.clear();
    QCOMPARE(changes.count(), 2);
    QCOMPARE(manager.columnCount(), 0);
}

void tst_HistoryColumns::headerLookups()
{
    QHistoryHeaderManager manager;
    manager.addHistoryHeader({"Title", "Artist"}, -1, HD_Plain);
    manager.addHistoryHeader({"Duration"}, -1, HD_Plain);
    // Lookup trims blanks and is case-sensitive. It finds only a column's first key: "Artist", the
    // second key of column 0, gives -1.
    QCOMPARE(manager.getColumn(" Duration\t"), 1);
    QCOMPARE(manager.getColumn("Artist"), -1);
    QCOMPARE(manager.getColumn("duration"), -1);
    QCOMPARE(manager.getKey(0), QString("Title"));
    QCOMPARE(manager.getKey(2), QString());
    QVERIFY(!manager.atColumn(2));
    QVERIFY(!manager.atColumn(-1));
    QVERIFY(!manager.at(2));
    QCOMPARE(manager.at(1)->key(0), QString("Duration"));
    QVERIFY(manager.isValid(1));
    QVERIFY(!manager.isValid(2));
}

void tst_HistoryColumns::headerNames()
{
    QHistoryHeaderManager manager;
    QCOMPARE(manager.getHeaderName("Title"), QString("Title"));
    manager.setHeaderCallBack(&reversed);
    QCOMPARE(manager.getHeaderName("Title"), QString("eltiT"));
    manager.setHeaderCallBack(nullptr);
    // A null callback yields an empty name, not the key as it does when no callback was ever set.
    QCOMPARE(manager.getHeaderName("Title"), QString());

    manager.setHeaderCallBack(&reversed);
    manager.addHistoryHeader({"Title", "Artist"}, -1, HD_Plain);
    manager.addHistoryHeader({"Album"}, -1, HD_Plain);
    QHistoryModel model;
    model.setHeaderManager(&manager);
    QCOMPARE(model.columnCount(), 2);
    // The header title is the callback applied to the column's first key.
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("eltiT"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("mublA"));
}

void tst_HistoryColumns::modelTexts()
{
    Records records({"Title=Song;Artist=Band;CoverPath=/c.png;FormatType=flac;Duration=3723004000;FileSize=1536"});
    QHistoryHeaderManager manager;
    manager.addHistoryHeader({"Title", "Artist"}, -1, HD_Plain);
    manager.addHistoryHeader({"CoverPath"}, -1, HD_Plain);
    manager.addHistoryHeader({"FormatType", "Title"}, -1, HD_Plain);
    manager.addHistoryHeader({"Duration"}, -1, HD_TimeHourMinuteSecond);
    manager.addHistoryHeader({"FileSize"}, -1, HD_SizeAuto);
    QHistoryModel model;
    model.setHeaderManager(&manager);
    model.setDatas(records.rows());

    // A column of several keys shows their values one per line.
    QCOMPARE(model.index(0, 0).data().toString(), QString("Song\nBand"));
    QCOMPARE(model.index(0, 1).data().toString(), QString());
    // This column shows its values in upper case: "flac" and "Song" become "FLAC" and "SONG".
    QCOMPARE(model.index(0, 2).data().toString(), QString("FLAC\nSONG"));
    // 3,723,004,000 shows as 01:02:03, that is 3723 s = 1 h 2 min 3 s, so this value is read in
    // microseconds.
    QCOMPARE(model.index(0, 3).data().toString(), QString("01:02:03"));
    // 1536 / 1000 = 1.536, shown to two places as 1.54 KB.
    QCOMPARE(model.index(0, 4).data().toString(), QString("1.54 KB"));
    // 132 is Qt::AlignHCenter | Qt::AlignVCenter (0x04 | 0x80).
    QCOMPARE(model.index(0, 0).data(Qt::TextAlignmentRole).toInt(), 132);
    QCOMPARE(model.chunkFromIndex(model.index(0, 4)), records.rows()->front());

    // A column that shows no text has no display data.
    manager.atColumn(0)->setShowText(false);
    // Once text is turned off, the display role returns an invalid QVariant.
    QVERIFY(!model.index(0, 0).data().isValid());
}

void tst_HistoryColumns::typedSorting_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("ascending");

    QTest::newRow("file size numeric") << QStringList{"FileSize"}
                                       << QStringList{"Title=ten;FileSize=10", "Title=nine;FileSize=9"}
                                       << QStringList{"nine", "ten"};
    // A text column compares as text, so "10" sorts before "9".
    QTest::newRow("text column as text") << QStringList{"Title"} << QStringList{"Title=9", "Title=10"}
                                         << QStringList{"10", "9"};
    // The values need more than 32 bits; they have to compare as 64-bit numbers.
    QTest::newRow("create time 64 bits")
        << QStringList{"CreateTime"}
        << QStringList{"Title=late;CreateTime=1700000000000001", "Title=early;CreateTime=999999999999999"}
        << QStringList{"early", "late"};
    // A signed compare puts -1 before 2.
    QTest::newRow("channels signed") << QStringList{"Channels"}
                                     << QStringList{"Title=two;Channels=2", "Title=none;Channels=-1"}
                                     << QStringList{"none", "two"};
    // Width is compared first, and height only breaks ties: 1280×720, then 1280×1024, then
    // 1920×1080.
    QTest::newRow("resolution by width then height")
        << QStringList{"Resolution"}
        << QStringList{"Title=1080p;Width=1920;Height=1080", "Title=720p;Width=1280;Height=720",
                       "Title=sxga;Width=1280;Height=1024"}
        << QStringList{"720p", "sxga", "1080p"};
    QTest::newRow("audio quality by rate then channels")
        << QStringList{"AudioQuality"}
        << QStringList{"Title=48k mono;SampleRate=48000;Channels=1", "Title=44k stereo;SampleRate=44100;Channels=2",
                       "Title=44k mono;SampleRate=44100;Channels=1"}
        << QStringList{"44k mono", "44k stereo", "48k mono"};
    // With two keys the column sorts as text on its first value, "a" before "b", even though the
    // sizes run the other way.
    QTest::newRow("two keys as text") << QStringList{"FileSize", "Title"}
                                      << QStringList{"Title=a;FileSize=10", "Title=b;FileSize=9"}
                                      << QStringList{"a", "b"};
}

void tst_HistoryColumns::typedSorting()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, records);
    QFETCH(QStringList, ascending);
    SortedList list(records, keys);
    list.proxy.sort(0, Qt::AscendingOrder);
    QCOMPARE(shownTitles(list.proxy), ascending);
}

void tst_HistoryColumns::categoryFilter()
{
    SortedList list({"Title=a;Category=Player", "Title=b;Category= Player ", "Title=c;Category=player",
                     "Title=d;Category=Browser", "Title=ab;Category=Player", "Title=e;Category=Player Plus"},
                    {"Title"});
    QHistorySortModel& proxy = list.proxy;
    // -1 makes the text filter look at every column.
    proxy.setFilterKeyColumn(-1);

    // Matches a category after trimming, but only exactly and with the same case: "player" and
    // "Player Plus" are left out.
    proxy.setFilterCategory("Player");
    // The category takes effect only when the proxy is re-filtered; setting the text filter below
    // re-filters on its own.
    proxy.invalidate();
    QCOMPARE(shownTitles(proxy), QStringList({"a", "b", "ab"}));

    proxy.setCustomFilterFixedString("b");
    QCOMPARE(shownTitles(proxy), QStringList({"b", "ab"}));

    proxy.setFilterEnable(false);
    proxy.invalidate();
    QCOMPARE(shownTitles(proxy), QStringList({"b", "ab"}));
    proxy.setCustomFilterFixedString(QString());
    // Clearing the text brings back all six rows, so the category filter no longer applies once
    // filtering is off.
    QCOMPARE(proxy.rowCount(), 6);
}

void tst_HistoryColumns::buttonRegistry()
{
    QRNStyleButton play1, play2, remove, open;
    auto* group = new QDelegateControl(2);
    QStyleBtnManager manager;
    manager.addStyleBtn(2, QString(), "/img/play.png", &play1, group, HBC_Play);
    manager.addStyleBtn(2, QString(), "/img/remove.png", &remove, group, HBC_Remove);
    manager.addStyleBtn(4, "Title", "/img/play2.png", &play2, nullptr, HBC_Play);
    manager.addStyleBtn(5, "Title", "/img/open.png", &open, nullptr, HBC_Open);

    QCOMPARE(manager.size(), 4);
    // The int overload picks by position in the registry, here the second entry.
    QCOMPARE(manager.getBtnAt(1), &remove);
    QCOMPARE(manager.at(3)->imgPath(), QString("/img/open.png"));
    // The kind overload returns the first button registered with that kind, or null if none was.
    QCOMPARE(manager.getBtnAt(HBC_Play), &play1);
    QCOMPARE(manager.getBtnAt(HBC_Pause), static_cast<QRNStyleButton*>(nullptr));
    QCOMPARE(manager.getColumnBtnSize(2), 2);
    QCOMPARE(manager.getColumnBtn(2, 1), &remove);
    QCOMPARE(manager.getColumnBtn(2, 2), static_cast<QRNStyleButton*>(nullptr));
    QCOMPARE(manager.getBtnWgt(2), group);
    QVERIFY(!manager.haveBtnWgt(4));
    // Key lookups trim blanks; two buttons are registered under "Title".
    QCOMPARE(manager.getKeyBtnSize(" Title "), 2);
    QCOMPARE(manager.getKeyBtnCtrl("Title", 1)->btn(), &open);
    QVERIFY(!manager.getKeyBtnCtrl("Title", 2));
    // Exact where the others trim.
    QCOMPARE(manager.getColumn("Title"), 4);
    QCOMPARE(manager.getColumn(" Title"), -1);
    QVERIFY(!manager.getBtnCtrlAt(" Title"));
    QCOMPARE(manager.getBtnKeys(), QStringList({"Title"}));

    // Moving an entry moves its button.
    manager.getBtnCtrlAt("Title")->setColumn(6);
    QCOMPARE(play2.getColumn(), 6);
    delete group;
}

void tst_HistoryColumns::removingKeysDetachesAndFreesGroups()
{
    QRNStyleButton a, b, c;
    auto* shared = new QDelegateControl(3);
    auto* unkeyed = new QDelegateControl(1);
    QStyleBtnManager manager;
    manager.addStyleBtn(3, "Artist", "", &a, shared, HBC_Play);
    manager.addStyleBtn(3, "Album", "", &b, shared, HBC_Pause);
    manager.addStyleBtn(1, "", "", &c, unkeyed, HBC_Remove);

    // The other key still uses the group: it stays.
    manager.removeColumnWidget(" Artist ");
    QVERIFY(!manager.at(0)->btnWgt());
    QCOMPARE(manager.at(0)->column(), -1);
    QCOMPARE(a.getColumn(), -1);
    QCOMPARE(manager.getBtnWgt(3), shared);

    // The last user of the group: it is deleted (a double delete would show under the sanitizer).
    manager.removeColumnWidget("Album");
    QVERIFY(!manager.haveBtnWgt(3));
    QCOMPARE(manager.getColumnBtnSize(-1), 2);

    // The empty key detaches every button given by column.
    manager.removeColumnWidget("");
    QCOMPARE(manager.at(2)->column(), -1);
    QVERIFY(!manager.haveBtnWgt(1));
    QCOMPARE(manager.size(), 3);
}

QTEST_MAIN(tst_HistoryColumns)
#include "tst_HistoryColumns.moc"
