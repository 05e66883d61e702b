// The general history list: host-defined columns, its style record, tool tips, search and
// category filter, removal with or without files, row buttons by column or by key following
// column changes, play, pause, next and previous in store order with auto-delete; and the
// play and category controls it talks to.
#include "frame/FrameFixture.h"

#include "history/QHistoryCategoryControl.h"
#include "history/QHistoryChunk.h"
#include "history/QHistoryDelegate.h"
#include "history/QHistoryListWgt.h"
#include "history/QHistoryManager.h"
#include "history/QHistoryModel.h"
#include "history/QHistoryPlayControl.h"
#include "history/QHistorySortModel.h"
#include "history/QHistoryTableView.h"
#include "history/QStyleBtnManager.h"
#include "widgets/controls/QRNMenu.h"
#include "widgets/views/QChunkControl.h"
#include "widgets/views/QCheckHeaderView.h"
#include "widgets/views/QDelegateControl.h"
#include "widgets/views/QRNStyleButton.h"

#include <QFile>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A play bar that records what the list asks of it and answers as a player would.
class Player : public QHistoryPlayControl
{
public:
    // Titles of the records passed to playChunk, in call order.
    QStringList played;
    int stops = 0;
    int continues = 0;
    // Each argument given to showPlayer, so the last entry tells whether the list last showed or
    // hid the player.
    QList<bool> shown;

    void showPlayOrPause(bool) override {}
    void setPlayProSlider(double) override {}
    void setPlayLabelTime(qulonglong, qulonglong) override {}
    void setPlayVolumeSlider(uint) override {}
    void showFullScreen(bool) override {}
    // Emits emitPlay as a real player would once playback starts; the list switches the row's Play
    // and Pause buttons on that signal.
    void playChunk(QHistoryChunk* record) override
    {
        played << record->Value("Title").toQString();
        emit emitPlay();
    }
    // Counts the call, then runs the base implementation.
    void continuePlayChunk() override
    {
        ++continues;
        QHistoryPlayControl::continuePlayChunk();
    }
    // Counts the call, then runs the base implementation, which playControlStop shows emits
    // emitStop.
    void stopPlay() override
    {
        ++stops;
        QHistoryPlayControl::stopPlay();
    }
    void showPlayer(bool show) override { shown << show; }
};

// The painter's button group of a column, as it draws them.
class Painter : public QHistoryDelegate
{
public:
    using QHistoryDelegate::groupForColumn;
};

// Counts how often the control is told of category changes and of a chosen category, and still
// passes both on to the base class.
class Categories : public QHistoryCategoryControl
{
public:
    int updates = 0;
    int choices = 0;
    void OnCategoryUpdate(QSet<QString> set) override
    {
        ++updates;
        QHistoryCategoryControl::OnCategoryUpdate(set);
    }
    void OnSelectCategory(QString category) override
    {
        ++choices;
        QHistoryCategoryControl::OnSelectCategory(category);
    }
};

// Exposes the list's current record, plus helpers that find rows by Title in the view's sorted and
// filtered order.
class List : public QHistoryListWgt
{
public:
    using QHistoryListWgt::m_curChunk;
    // Title of the record the list treats as current, or empty when there is none.
    QString current() const { return m_curChunk ? m_curChunk->Value("Title").toQString() : QString(); }

    // Display text of one column for each row that the sort model shows, in view order, so that
    // filtering and sorting are visible.
    QStringList shown(int column = 0) const
    {
        QStringList out;
        for (int row = 0; row < getSortModel()->rowCount(); ++row)
            out << getSortModel()->index(row, column).data().toString();
        return out;
    }

    QModelIndex rowOf(const QString& title) const
    {
        for (int row = 0; row < getSortModel()->rowCount(); ++row) {
            QModelIndex index = getSortModel()->index(row, 0);
            // The cast goes through IBaseChunk before reaching QHistoryChunk, matching the pointer
            // type the source model keeps in its indexes.
            auto* record = static_cast<QHistoryChunk*>(
                static_cast<IBaseChunk*>(getSortModel()->mapToSource(index).internalPointer()));
            if (record && record->Value("Title").toQString() == title)
                return index;
        }
        // An invalid index when no visible row has the title, for example when the row is filtered
        // out.
        return {};
    }

    QHistoryChunk* record(const QString& title) const
    {
        const QModelIndex index = rowOf(title);
        return index.isValid() ? static_cast<QHistoryChunk*>(static_cast<IBaseChunk*>(
                                     getSortModel()->mapToSource(index).internalPointer()))
                               : nullptr;
    }

    // Whether a row button is visible in the row (not hidden), and whether only on hover.
    bool visible(const QString& title, QRNStyleButton* button) const
    {
        // record(title) is dereferenced, so the title must be shown in the view. A button with no
        // attribute in this row counts as not visible.
        QChunkControl::ControlAttribute* a = record(title)->getChunkControl()->getControlAttribute(button);
        return a && !a->bHide;
    }

    // Replaces the whole selection with the rows of the given titles.
    void select(const QStringList& titles)
    {
        getTableView()->clearSelection();
        for (const QString& title : titles)
            getTableView()->selectionModel()->select(rowOf(title),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

} // namespace

// Each slot builds its own List and store. init() recreates the five files before every slot,
// because the removal slots delete them.
class tst_QHistoryListWgt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void columnsFromKeys();
    void styleRecordReachesTable();
    void toolTips_data();
    void toolTips();
    void searchAndCategory();
    void categoryControl();
    void removal_data();
    void removal();
    void removeAllAndDeleteAll();
    void buttonsByColumn();
    void buttonsByKeyFollowColumns();
    void movingColumnMovesAllItsButtons();
    void playPauseAndDoubleClick();
    void nextAndPreviousInStoreOrder();
    void missingFilesWithAutoDelete();
    void missingCurrentFileLeavesNoCurrentRecord();
    void playControlStop();
    void storeStillReadingFillsTheList();

private:
    // A store of records "A" to "E" with artists, albums and categories, each with a file.
    QHistoryManager* makeStore();
    // Each record's FilePath points at Title.wav in m_dir, so the list can check for and delete
    // real files.
    QString file(const QString& title) const { return m_dir.filePath(title + ".wav"); }

    // Lives for the whole run; init() rewrites the files inside it.
    QTemporaryDir m_dir;
};

void tst_QHistoryListWgt::initTestCase()
{
    // Runs the shared frame project set-up once, before the first slot.
    FrameFixture::setUpProject();
    QVERIFY(m_dir.isValid());
}

void tst_QHistoryListWgt::init()
{
    // Writes non-empty files A to E, restoring any that a previous slot deleted.
    for (const QString& title : {"A", "B", "C", "D", "E"}) {
        QFile f(file(title));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
}

QHistoryManager* tst_QHistoryListWgt::makeStore()
{
    // With auto-save off, adding records writes no history file.
    auto* store = new QHistoryManager;
    store->SetSaveAuto(false);
    // B's artist is lower case and D's is empty, which shows case-blind search and an empty second
    // line. The sizes give a FileSize order of D, E, B, A, C.
    const struct
    {
        const char* title;
        const char* artist;
        const char* category;
        quint64 size;
    } rows[] = {{"A", "Ann", "Player", 900}, {"B", "bob", "Browser", 80}, {"C", "Cid", "Player", 1000},
                {"D", "", "Mixer", 7}, {"E", "Eve", "Player", 50}};
    for (const auto& row : rows) {
        auto* record = new QHistoryChunk;
        record->SetValue("FilePath", QNodeValue(file(row.title)));
        record->SetValue("Title", QNodeValue(QString(row.title)));
        record->SetValue("Artist", QNodeValue(QString(row.artist)));
        record->SetValue("Category", QNodeValue(QString(row.category)));
        record->SetValue("FileSize", QNodeValue(static_cast<unsigned long long>(row.size)));
        store->AddHistoryItem(record, false);
    }
    return store;
}

void tst_QHistoryListWgt::columnsFromKeys()
{
    List list;
    // A header naming two keys joined by ";" makes one column whose cell joins both values with a
    // line break and whose title is the first key.
    list.setHistoryHeaders({"Title;Artist", "FileSize", "Category"});
    QSignalSpy have(&list, &QHistoryListWgt::emitHaveHistoryItem);
    list.setHistoryManager(makeStore());
    // setHistoryManager announces at once that the list now has records.
    QVERIFY(!have.isEmpty() && have.last().at(0).toBool());
    QCOMPARE(list.getHistoryModel()->columnCount(), 3);
    QCOMPARE(list.getHistoryModel()->headerData(0, Qt::Horizontal).toString(), QString("Title"));
    // Column 1 was given no width and gets 100.
    QCOMPARE(list.getTableView()->columnWidth(1), 100);
    QCOMPARE(list.shown(0).first(), QString("A\nAnn"));
    // Two keys sort as text; a numeric key by its number.
    list.getSortModel()->sort(1, Qt::AscendingOrder);
    QCOMPARE(list.shown(0), QStringList({"D\n", "E\nEve", "B\nbob", "A\nAnn", "C\nCid"}));
    list.getSortModel()->sort(0, Qt::DescendingOrder);
    QCOMPARE(list.shown(0).first(), QString("E\nEve"));
    QCOMPARE(list.historyChunkCount(), 5);

    // An index past the last column appends and returns the new column's index, 3; an existing
    // index replaces that column and its width.
    QCOMPARE(list.setHistoryHeader(7, {"Artist"}, 140, HD_Plain), 3);
    QCOMPARE(list.setHistoryHeader(1, {"Album"}, 140, HD_Plain), 1);
    QCOMPARE(list.getTableView()->columnWidth(1), 140);
    QCOMPARE(list.getHistoryModel()->headerData(1, Qt::Horizontal).toString(), QString("Album"));
}

void tst_QHistoryListWgt::styleRecordReachesTable()
{
    List list;
    list.setHistoryHeaders({"Title"});
    HistoryUiStyle style;
    style.tableBgColor = QColor(1, 2, 3);
    style.headerBgColor = QColor(4, 5, 6);
    style.headerTextColor = QColor(7, 8, 9);
    style.headerHeight = 33;
    style.rowHeight = 51;
    style.showGrid = true;
    style.wordWrap = true;
    list.setHistoryUiStyle(style);
    // Colours become #rrggbb in the style sheets that are built from the record.
    QCOMPARE(list.getTableView()->styleSheet(), QString("QTableView{border:none;background:#010203;}"));
    QCOMPARE(list.getCheckHeaderView()->styleSheet(),
             QString("QHeaderView::section {background-color: #040506;padding-left: 0px;border: 0px solid "
                     "#040506;color: #070809;}"));
    QCOMPARE(list.getCheckHeaderView()->height(), 33);
    QCOMPARE(list.getTableView()->verticalHeader()->defaultSectionSize(), 51);
    QVERIFY(list.getTableView()->showGrid() && list.getTableView()->wordWrap());
    // The list turns dynamic sorting and filtering off, so changes in the source do not re-sort or
    // re-filter rows by themselves.
    QVERIFY(!list.getSortModel()->dynamicSortFilter());
}

void tst_QHistoryListWgt::toolTips_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("tip");
    QTest::newRow("none") << int(HTT_None) << 0 << "";
    // The tip of a two-key cell keeps the cell's own line break.
    QTest::newRow("values of a two-key column") << int(HTT_Values) << 0 << "A\nAnn";
    QTest::newRow("values of a one-key column") << int(HTT_Values) << 1 << "Player";
    // Every column's title and value on its own line, with no break after the last line.
    QTest::newRow("all columns, no trailing break") << int(HTT_AllColumns) << 1 << "Title: A\nAnn\nCategory: Player";
    // A kind outside the enum gives no tip.
    QTest::newRow("unknown kind") << 9 << 0 << "";
}

void tst_QHistoryListWgt::toolTips()
{
    QFETCH(int, kind);
    QFETCH(int, column);
    QFETCH(QString, tip);
    List list;
    list.setHistoryHeaders({"Title;Artist", "Category"});
    list.setHistoryManager(makeStore());
    list.setHistoryToolTip(column, HistoryToolTipDisplay(kind));
    const QModelIndex index = list.getSortModel()->index(list.rowOf("A").row(), column);
    // showToolTipText is called directly, so no hover event is needed; an invalid index gives
    // empty text.
    QCOMPARE(list.getTableView()->showToolTipText(index), tip);
    QCOMPARE(list.getTableView()->showToolTipText(QModelIndex()), QString());
}

void tst_QHistoryListWgt::searchAndCategory()
{
    List list;
    list.setHistoryHeaders({"Title", "Artist"});
    list.setHistoryManager(makeStore());
    // Search ignores case: BOB matches bob in the Artist column.
    list.OnSearchString("BOB");
    QCOMPARE(list.shown(), QStringList{"B"});
    list.OnSearchString("");
    QCOMPARE(list.shown().size(), 5);
    // Category and search combine: of A, C and E, only E has an e in its Title or Artist.
    list.OnSelectCategory("Player");
    QCOMPARE(list.shown(), QStringList({"A", "C", "E"}));
    list.OnSearchString("e");
    QCOMPARE(list.shown(), QStringList{"E"});
    list.OnSearchString("");
    // A category that no record has switches the filter off.
    list.OnSelectCategory("Radio");
    QCOMPARE(list.shown().size(), 5);
}

void tst_QHistoryListWgt::categoryControl()
{
    List list;
    list.setHistoryHeaders({"Title"});
    list.setHistoryManager(makeStore());
    Categories control;
    list.setCategoryControl(&control);
    QSet<QString> categories;
    // The control reads the set of distinct categories from the list's store.
    control.getHistoryCategory(categories);
    QCOMPARE(categories, QSet<QString>({"Player", "Browser", "Mixer"}));

    // Choosing in the control sets its current category and filters the list.
    emit control.emitSelectCategory("Browser");
    QCOMPARE(control.getCurCategory(), QString("Browser"));
    QCOMPARE(list.shown(), QStringList{"B"});

    // The store's category changes reach the control; a second Init doubles every arrival.
    control.updates = 0;
    control.choices = 0;
    control.Init();
    // Removing B, the only Browser record, drops Browser from the categories.
    list.OnRemoveHistory(list.rowOf("B"));
    QCOMPARE(control.updates, 2);
    control.getHistoryCategory(categories);
    QCOMPARE(categories, QSet<QString>({"Player", "Mixer"}));
    emit control.emitSelectCategory("Mixer");
    QCOMPARE(control.choices, 2);
    QCOMPARE(list.shown(), QStringList{"D"});
}

// The selected forms go through the selection and the "one" forms through a single index. Remove
// keeps the files and delete removes them.
void tst_QHistoryListWgt::removal_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<bool>("filesDeleted");
    QTest::addColumn<int>("stops"); // with "C" playing
    QTest::newRow("remove selected, player not among them") << "remove" << QStringList{"A", "B"} << false << 1;
    QTest::newRow("remove selected with the player") << "remove" << QStringList{"B", "C"} << false << 2;
    QTest::newRow("delete selected, player not among them") << "delete" << QStringList{"A", "B"} << true << 0;
    QTest::newRow("delete selected with the player") << "delete" << QStringList{"C"} << true << 1;
    QTest::newRow("remove one") << "remove one" << QStringList{"C"} << false << 1;
    QTest::newRow("delete one") << "delete one" << QStringList{"B"} << true << 0;
}

void tst_QHistoryListWgt::removal()
{
    QFETCH(QString, how);
    QFETCH(QStringList, gone);
    QFETCH(bool, filesDeleted);
    QFETCH(int, stops);
    List list;
    list.setHistoryHeaders({"Title"});
    list.setHistoryManager(makeStore());
    Player player;
    list.setPlayControlWgt(&player);
    // C plays before the spy is made, so the spy records only the removal's signals.
    list.playChunk(list.record("C"));
    QSignalSpy have(&list, &QHistoryListWgt::emitHaveHistoryItem);

    if (how == "remove" || how == "delete") {
        list.select(gone);
        how == "remove" ? list.OnRemoveHistory() : list.OnDeleteHistory();
    } else {
        how == "remove one" ? list.OnRemoveHistory(list.rowOf(gone.first()))
                            : list.OnDeleteHistory(list.rowOf(gone.first()));
    }
    QCOMPARE(player.stops, stops);
    // The current record is cleared only when C is among the removed records.
    QCOMPARE(list.current(), gone.contains("C") ? QString() : QString("C"));
    for (const QString& title : {"A", "B", "C", "D", "E"}) {
        QCOMPARE(list.shown().contains(title), !gone.contains(title));
        // A file disappears only when a delete form removed its record.
        QCOMPARE(QFile::exists(file(title)), !(filesDeleted && gone.contains(title)));
    }
    // Records remain, so the last announcement is true.
    QVERIFY(!have.isEmpty() && have.last().at(0).toBool());
}

void tst_QHistoryListWgt::removeAllAndDeleteAll()
{
    // A separate folder for the second store's save file.
    QTemporaryDir dir;
    List list;
    list.setHistoryHeaders({"Title"});
    QHistoryManager* store = makeStore();
    list.setHistoryManager(store);
    Player player;
    list.setPlayControlWgt(&player);
    list.playChunk(list.record("A"));
    // Files already gone are passed over.
    QFile::remove(file("D"));
    // Deletes every record and its file, stops playback once and hides the player.
    list.OnDeleteAll();
    QCOMPARE(list.historyChunkCount(), 0);
    QVERIFY(list.current().isEmpty());
    QCOMPARE(player.stops, 1);
    QCOMPARE(player.shown.last(), false);
    for (const QString& title : {"A", "B", "C", "D", "E"})
        QVERIFY(!QFile::exists(file(title)));

    // Recreates the files that the delete removed, for use by the second store.
    init();
    QHistoryManager* second = makeStore();
    // With a save path and auto-save on, the removal is written to this file.
    second->SetSavePath(dir.filePath("History.xml"));
    second->SetSaveAuto(true);
    QSignalSpy have(&list, &QHistoryListWgt::emitHaveHistoryItem);
    list.setHistoryManager(second);
    list.OnRemoveAll();
    // After the removal, the list announces that it has no records, while the files stay.
    QCOMPARE(have.last().at(0).toBool(), false);
    QVERIFY(QFile::exists(file("A")));
    QFile saved(dir.filePath("History.xml"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The saved file holds no HISTORY_ITEM, so the removal reached the disk.
    QVERIFY(!saved.readAll().contains("HISTORY_ITEM"));
    list.OnRemoveAll(); // nothing left: nothing happens
}

void tst_QHistoryListWgt::buttonsByColumn()
{
    List list;
    list.setHistoryHeaders({"Title", "Artist"});
    list.setHistoryManager(makeStore());
    auto* painter = new Painter;
    list.setHistoryDelegate(painter);
    // Buttons are placed by column index: Remove on column 1, and Play then Pause on column 0,
    // kept in that order inside each group.
    QRNStyleButton* remove = list.addStyleBtn(1, HBC_Remove, ":/none.png");
    QRNStyleButton* play = list.addStyleBtn(0, HBC_Play, ":/none.png");
    QRNStyleButton* pause = list.addStyleBtn(0, HBC_Pause, ":/none.png");
    QDelegateControl* column0 = painter->groupForColumn(0);
    // Column 0's group holds Play and Pause and is marked to show on hover.
    QVERIFY(column0 && column0->count() == 2 && column0->hoverShow());
    QCOMPARE(painter->groupForColumn(1)->widgetFromIndex(0), static_cast<QWidget*>(remove));
    // With nothing playing, Play shows and Pause is hidden.
    QVERIFY(list.visible("A", play) && !list.visible("A", pause) && list.visible("A", remove));

    // A new painter gets every group; a click on a button reaches the list.
    auto* second = new Painter;
    list.setHistoryDelegate(second);
    // The new painter receives the same group object, not a copy.
    QCOMPARE(second->groupForColumn(0), column0);
    // The click carries B's view index, and the Remove button removes that record.
    emit remove->emitClickIndex(list.rowOf("B"));
    QVERIFY(!list.shown().contains("B"));
}

// A button given by key shows in its key's column once the column exists, goes when the column
// goes, and shows at the column's new place when it comes back elsewhere.
void tst_QHistoryListWgt::buttonsByKeyFollowColumns()
{
    List list;
    list.setHistoryHeaders({"Title"});
    list.setHistoryManager(makeStore());
    auto* painter = new Painter;
    list.setHistoryDelegate(painter);
    // FilePath has no column yet, so no group exists at column 1.
    QRNStyleButton* open = list.addStyleBtn("FilePath", HBC_Open, ":/none.png");
    QVERIFY(!painter->groupForColumn(1));

    // -1 appends, so FilePath lands in column 1 and the waiting button is bound there.
    QCOMPARE(list.setHistoryHeader(-1, {"FilePath"}, 120, HD_Plain), 1);
    QDelegateControl* group = painter->groupForColumn(1);
    QVERIFY(group && group->widgetFromIndex(0) == open);
    QCOMPARE(list.getStyleBtnMgr()->getColumn("FilePath"), 1);
    QVERIFY(list.visible("A", open));

    // Deleting the column drops its group and unbinds the key.
    list.getHeaderManager()->deleteColumn(1);
    QVERIFY(!painter->groupForColumn(1));
    QCOMPARE(list.getStyleBtnMgr()->getColumn("FilePath"), -1);

    // Artist takes column 1, so FilePath returns at column 2 and its button follows it there.
    list.setHistoryHeader(-1, {"Artist"}, 100, HD_Plain);
    list.setHistoryHeader(-1, {"FilePath"}, 100, HD_Plain);
    QVERIFY(!painter->groupForColumn(1));
    QVERIFY(painter->groupForColumn(2) && painter->groupForColumn(2)->widgetFromIndex(0) == open);

    // A key whose column exists already is bound at once.
    QRNStyleButton* remove = list.addStyleBtn("Artist", HBC_Remove, ":/none.png");
    QVERIFY(painter->groupForColumn(1) && painter->groupForColumn(1)->widgetFromIndex(0) == remove);
}

void tst_QHistoryListWgt::movingColumnMovesAllItsButtons()
{
    List list;
    list.setHistoryHeaders({"Title", "Artist", "FilePath"});
    list.setHistoryManager(makeStore());
    auto* painter = new Painter;
    list.setHistoryDelegate(painter);
    QRNStyleButton* open = list.addStyleBtn("FilePath", HBC_Open, ":/none.png");
    QRNStyleButton* remove = list.addStyleBtn("FilePath", HBC_Remove, ":/none.png");
    // Both buttons share the FilePath column's group.
    QCOMPARE(painter->groupForColumn(2)->count(), 2);

    // Column 1 goes: the FilePath column moves from 2 to 1 with both its buttons.
    list.getHeaderManager()->deleteColumn(1);
    QVERIFY(!painter->groupForColumn(2));
    QDelegateControl* moved = painter->groupForColumn(1);
    QVERIFY(moved && moved->count() == 2);
    QCOMPARE(moved->widgetFromIndex(0), static_cast<QWidget*>(open));
    QCOMPARE(moved->widgetFromIndex(1), static_cast<QWidget*>(remove));
    // Each button's own column number follows as well.
    QCOMPARE(open->getColumn(), 1);
    QCOMPARE(remove->getColumn(), 1);
}

void tst_QHistoryListWgt::playPauseAndDoubleClick()
{
    List list;
    list.setHistoryHeaders({"Title"});
    list.setHistoryManager(makeStore());
    Player player;
    list.setPlayControlWgt(&player);
    QRNStyleButton* play = list.addStyleBtn(0, HBC_Play, ":/none.png");
    QRNStyleButton* pause = list.addStyleBtn(0, HBC_Pause, ":/none.png");

    // Clicking Play on B asks the player to play it, and the player's emitPlay then shows B's
    // Pause.
    emit play->emitClickIndex(list.rowOf("B"));
    QCOMPARE(player.played, QStringList{"B"});
    QVERIFY(list.record("B")->IsPlay());
    QVERIFY(!list.visible("B", play) && list.visible("B", pause));
    QCOMPARE(player.shown.last(), true);

    // Double-click the playing row: pause; again: play on; another row: that one.
    QSignalSpy paused(&player, &QBasePlayControl::emitPause);
    list.OnDoubleClickItem(list.rowOf("B"));
    QCOMPARE(paused.count(), 1);
    QVERIFY(!list.record("B")->IsPlay() && list.visible("B", play) && !list.visible("B", pause));
    list.OnDoubleClickItem(list.rowOf("B"));
    // The second double-click resumes through continuePlayChunk rather than playing B again.
    QCOMPARE(player.continues, 1);
    QCOMPARE(player.played, QStringList{"B"});
    QVERIFY(list.record("B")->IsPlay() && list.visible("B", pause));
    // The Pause button pauses too.
    emit pause->emitClickIndex(list.rowOf("B"));
    QCOMPARE(paused.count(), 2);
    // Playing another row also restores B's Play button.
    list.OnDoubleClickItem(list.rowOf("D"));
    QCOMPARE(player.played, QStringList({"B", "D"}));
    QVERIFY(!list.record("B")->IsPlay() && list.visible("B", play) && !list.visible("B", pause));

    // The control's own Play and Pause switch the row's buttons.
    emit player.emitPause();
    QVERIFY(list.visible("D", play) && !list.visible("D", pause));
    emit player.emitPlay();
    QVERIFY(!list.visible("D", play) && list.visible("D", pause));
    // Row buttons set up again keep the playing row's Pause.
    list.refreshChunks();
    QVERIFY(!list.visible("D", play) && list.visible("D", pause));
}

void tst_QHistoryListWgt::nextAndPreviousInStoreOrder()
{
    List list;
    list.setHistoryHeaders({"Title"});
    list.setHistoryManager(makeStore());
    Player player;
    list.setPlayControlWgt(&player);
    // With no current record, Next emits emitHaveCurChunk once and plays nothing.
    QSignalSpy noCurrent(&list, &QHistoryListWgt::emitHaveCurChunk);
    emit player.emitPlayerNext();
    QCOMPARE(noCurrent.count(), 1);

    // The view's order does not count: the store's does.
    list.getSortModel()->sort(0, Qt::DescendingOrder);
    list.playChunk(list.record("E"));
    emit player.emitPlayerNext();
    emit player.emitPlayerPrevious();
    emit player.emitPlayerPrevious();
    // Store order is A to E: Next from E wraps to A, Previous from A wraps back to E, and the next
    // Previous goes to D.
    QCOMPARE(player.played, QStringList({"E", "A", "E", "D"}));

    // A single record starts again instead of continuing.
    List one;
    one.setHistoryHeaders({"Title"});
    auto* store = new QHistoryManager;
    store->SetSaveAuto(false);
    auto* record = new QHistoryChunk;
    record->SetValue("FilePath", QNodeValue(file("A")));
    record->SetValue("Title", QNodeValue(QString("A")));
    store->AddHistoryItem(record, false);
    one.setHistoryManager(store);
    Player solo;
    one.setPlayControlWgt(&solo);
    one.playChunk(record);
    emit solo.emitPlayerNext();
    // Next on the only record plays it anew through playChunk; continuePlayChunk is not called.
    QCOMPARE(solo.played, QStringList({"A", "A"}));
    QCOMPARE(solo.continues, 0);
}

void tst_QHistoryListWgt::missingFilesWithAutoDelete()
{
    List list;
    list.setHistoryHeaders({"Title"});
    list.setHistoryManager(makeStore());
    Player player;
    list.setPlayControlWgt(&player);
    list.playChunk(list.record("B"));
    QSignalSpy paused(&player, &QBasePlayControl::emitPause);
    // C follows B in store order. With its file gone and auto-delete on, Next removes C, pauses
    // and keeps B current.
    QFile::remove(file("C"));
    emit player.emitPlayerNext();
    QVERIFY(!list.shown().contains("C"));
    QCOMPARE(paused.count(), 1);
    QCOMPARE(list.current(), QString("B"));

    // Without auto-delete the record stays and simply does not play.
    list.setAutoDeleteHistory(false);
    QFile::remove(file("D"));
    emit player.emitPlayerNext();
    QVERIFY(list.shown().contains("D"));
    // Neither Next played anything, so the list of played titles holds only B.
    QCOMPARE(player.played, QStringList{"B"});
}

// The current record's own file goes: it is let go of before it is deleted, so that pause,
// next and double-click after it touch no deleted record.
void tst_QHistoryListWgt::missingCurrentFileLeavesNoCurrentRecord()
{
    List list;
    list.setHistoryHeaders({"Title"});
    list.setHistoryManager(makeStore());
    Player player;
    list.setPlayControlWgt(&player);
    list.addStyleBtn(0, HBC_Pause, ":/none.png");
    list.playChunk(list.record("E"));
    QFile::remove(file("E"));
    // E's file is missing, so clicking Pause clears the current record, stops and hides the
    // player, and removes E.
    list.OnBtnClickPause(list.rowOf("E"));
    QVERIFY(list.current().isEmpty());
    QCOMPARE(player.stops, 1);
    QCOMPARE(player.shown.last(), false);
    QVERIFY(!list.shown().contains("E"));
    emit player.emitPlayerNext();
    emit player.emitPause();
    emit player.emitPlay();
    list.OnDoubleClickItem(list.rowOf("A"));
    QCOMPARE(list.current(), QString("A"));
}

void tst_QHistoryListWgt::playControlStop()
{
    Player player;
    QSignalSpy stops(&player, &QBasePlayControl::emitStop);
    // Pause alone does not stop.
    emit player.emitPause();
    // emitStopPlay makes the control call stopPlay, which emits emitStop once.
    emit player.emitStopPlay();
    QCOMPARE(stops.count(), 1);
    QCOMPARE(player.stops, 1);

    // A menu becomes the list's own, still a pop-up window.
    List list;
    auto* menu = new QRNMenu;
    list.setHistoryMenu(menu);
    QCOMPARE(menu->parent(), static_cast<QObject*>(&list));
    // Reparenting keeps the menu a separate pop-up window.
    QVERIFY(menu->isWindow());
    QPointer<QRNMenu> old(menu);
    list.setHistoryMenu(new QRNMenu);
    // Setting another menu deletes the previous one.
    QVERIFY(old.isNull());
}

// A store that is still reading its file hands the list its records as they come, in order.
void tst_QHistoryListWgt::storeStillReadingFillsTheList()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("History.xml");
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<ROOTITEM VERSION=\"1\">\n";
    QStringList titles;
    // The 3000 titles are padded to four digits, so text order matches file order.
    for (int i = 0; i < 3000; ++i) {
        titles << QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0'));
        xml += "    <HISTORY_ITEM Title=\"" + titles.last().toUtf8() + "\" />\n";
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(xml + "</ROOTITEM>\n");
    file.close();
    List list;
    // The list parents the store, so the store is freed together with the list.
    auto* store = new QHistoryManager(&list);
    store->SetSaveAuto(false);
    // LoadHistory returns before reading ends; records reach the list later.
    store->LoadHistory(path);
    list.setHistoryHeaders({"Title"});
    list.setHistoryManager(store);
    // The list starts empty while the store is still reading.
    QCOMPARE(list.historyChunkCount(), 0);
    // QTRY_COMPARE runs the event loop until every title has arrived or the timeout ends.
    QTRY_COMPARE(list.shown(0).size(), titles.size());
    // Rows arrive in file order.
    QCOMPARE(list.shown(0), titles);
}

QTEST_MAIN(tst_QHistoryListWgt)
#include "tst_QHistoryListWgt.moc"
