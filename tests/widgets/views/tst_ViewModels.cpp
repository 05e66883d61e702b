// The details model and the sort and filter model over a caller-owned row array.
#include "widgets/views/IBaseChunk.h"
#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/views/QRNBaseSortModel.h"

#include <QAbstractItemModelTester>
#include "widgets/views/ViewFixtures.h"

#include <QtTest>

#include <memory>

namespace {
// kChunkRole returns the row's IBaseChunk pointer as a void*, as detailsRoles checks. kDeletedRole
// returns whether the row is deleted.
constexpr int kChunkRole = Qt::UserRole + 3;
constexpr int kDeletedRole = Qt::UserRole + 4;

// A list's own model: the base plus the row title as display text.
// Rows described as "title[:flags]", flags: d deleted, c checked, p partially checked,
// x check disabled, f<id> filter id.
struct Rows
{
    // owned keeps each row alive. array holds the same pointers in order and is the vector handed
    // to models through setDatas, so a test can add or drop rows behind a model's back.
    std::vector<std::unique_ptr<IBaseChunk>> owned;
    std::vector<IBaseChunk*> array;
    explicit Rows(const QStringList& specs)
    {
        for (const QString& spec : specs) {
            auto row = std::make_unique<IBaseChunk>();
            const QStringList parts = spec.split(':');
            row->SetTitle(parts[0].toStdString());
            const QString flags = parts.value(1);
            for (int i = 0; i < flags.size(); ++i) {
                const QChar f = flags[i];
                // Flags are read left to right: 'c' sets check 2 and 'p' sets 1. 'f' takes the
                // rest of the text as the filter id and ends the flags, so "a:fA1" gets id "A1".
                if (f == 'd')
                    row->setIsDeleted(true);
                else if (f == 'c')
                    row->SetCheck(2);
                else if (f == 'p')
                    row->SetCheck(1);
                else if (f == 'x')
                    row->setCheckEnable(false);
                else if (f == 'f') {
                    row->SetFilterId(flags.mid(i + 1).toStdString());
                    break;
                }
            }
            // The raw pointer is taken before the unique_ptr is moved into owned.
            array.push_back(row.get());
            owned.push_back(std::move(row));
        }
    }
};

// Rows, their titled model and a sort model over it, as a list sets them up.
struct SortedRows
{
    // Members are built in the order rows, source, proxy and destroyed in reverse. So the proxy
    // goes before its source, and the source before the array it reads.
    Rows rows;
    TitleModel source;
    QRNBaseSortModel proxy;
    // checkColumn is the source model's check column, and headers default to one "name" column.
    explicit SortedRows(const QStringList& specs, const QStringList& headers = {"name"}, int checkColumn = 0)
        : rows(specs)
    {
        source.setHeaderList(headers);
        source.setCheckInColumn(checkColumn);
        source.setDatas(&rows.array);
        proxy.setSourceModel(&source);
    }
};

// Reads column 0's display text in the model's current row order, so one list shows both filtering
// and sorting.
QStringList visibleTitles(const QAbstractItemModel& m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, 0).data().toString();
    return out;
}

// The colour roles return brushes, so the brush's colour is what gets compared.
QColor brushColor(const QVariant& v) { return v.value<QBrush>().color(); }
}

class tst_ViewModels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Lets QSignalSpy record arguments of these enum types, such as the orientation in
        // headerDataChanged and the order in emitSort.
        qRegisterMetaType<Qt::Orientation>();
        qRegisterMetaType<Qt::SortOrder>();
    }
    void detailsWithoutRows();
    void detailsRoles_data();
    void detailsRoles();
    void detailsSetData_data();
    void detailsSetData();
    void detailsAggregateCheck_data();
    void detailsAggregateCheck();
    void detailsChangeNotifications();
    void sortFilters_data();
    void sortFilters();
    void sortStripesInVisibleOrder();
    void sortHoverTransparent();
    void sortCheckAllVisible();
    void sortAggregate_data();
    void sortAggregate();
    void sortAggregateFollowsChecksAndRows();
    void rowRemovedFromTheArrayIsAnnouncedInPlace_data();
    void rowRemovedFromTheArrayIsAnnouncedInPlace();
    void sortOrderIsText_data();
    void sortOrderIsText();
    void sortReadsTheCurrentTexts();
    void sortFilterIdSetResetsOnce();
    void textFilterMatchesTheToolkit_data();
    void textFilterMatchesTheToolkit();
    void textFilterReadsEachRowOnce_data();
    void textFilterReadsEachRowOnce();
};

void tst_ViewModels::detailsWithoutRows()
{
    // No array is ever set, so the model has no rows. The aggregate calls and the header box
    // change then emit no itemCheckChange.
    QBaseDetailsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy spy(&model, &QBaseDetailsModel::itemCheckChange);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.index(0, 0).isValid());
    model.refreshCheckState();
    model.OnItemStateChange();
    QCOMPARE(spy.count(), 0);
    model.OnStateChanged(true);
    QCOMPARE(spy.count(), 0);
}

void tst_ViewModels::detailsRoles_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");

    // Rows: 0 plain, 1 hovered, 2 partially checked, 3 deleted and hovered later.
    const QColor even(35, 35, 35), hover(51, 51, 51), text(205, 196, 180), deleted(255, 140, 71);
    // The colours are the model's own defaults, since none are set: even stripe, hover, plain text
    // and deleted text.
    QTest::newRow("background even") << 0 << 1 << int(Qt::BackgroundRole) << QVariant(even);
    QTest::newRow("background hover") << 1 << 1 << int(Qt::BackgroundRole) << QVariant(hover);
    // Row 2 is even and not hovered, so the hover colour stays on row 1 alone.
    QTest::newRow("background even after hover") << 2 << 1 << int(Qt::BackgroundRole) << QVariant(even);
    QTest::newRow("foreground plain") << 0 << 1 << int(Qt::ForegroundRole) << QVariant(text);
    QTest::newRow("foreground hover") << 1 << 1 << int(Qt::ForegroundRole) << QVariant(QColor(Qt::white));
    // For this row the hover moves to row 3, and the deleted colour still wins over hover.
    QTest::newRow("foreground deleted over hover") << 3 << 0 << int(Qt::ForegroundRole) << QVariant(deleted);
    // A partial check (1) reads back as checked (2).
    QTest::newRow("check partially reads checked") << 2 << 0 << int(Qt::CheckStateRole) << QVariant(2);
    QTest::newRow("check unchecked") << 0 << 0 << int(Qt::CheckStateRole) << QVariant(0);
    QTest::newRow("check outside column") << 2 << 1 << int(Qt::CheckStateRole) << QVariant();
    // The base model gives no display text.
    QTest::newRow("display is empty") << 0 << 1 << int(Qt::DisplayRole) << QVariant();
    // EditRole reports whether that column is enabled for the row. detailsRoles disables column 2
    // of row 0.
    QTest::newRow("edit: column enabled") << 0 << 1 << int(Qt::EditRole) << QVariant(true);
    QTest::newRow("edit: column disabled") << 0 << 2 << int(Qt::EditRole) << QVariant(false);
    QTest::newRow("deleted flag") << 3 << 0 << kDeletedRole << QVariant(true);
    QTest::newRow("not deleted") << 0 << 0 << kDeletedRole << QVariant(false);
    // Column 7 lies past the three headers, yet the test expects a valid index that reads as not
    // deleted.
    QTest::newRow("column beyond headers") << 0 << 7 << kDeletedRole << QVariant(false);
}

void tst_ViewModels::detailsRoles()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QVariant, expected);

    Rows rows({"a", "b", "c:p", "d:d"});
    rows.array[0]->setColumnEnable(2, false);
    QBaseDetailsModel model;
    model.setHeaderList({"check", "name", "size"});
    model.setDatas(&rows.array);
    // The hover goes on row 3 only for the deleted-over-hover case; every other case runs with row
    // 1 hovered.
    model.setHoverRow(row == 3 ? 3 : 1);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    const QModelIndex index = model.index(row, column);
    QVERIFY(index.isValid());
    // Each index carries its row's chunk pointer, both as its internal pointer and through
    // kChunkRole.
    QCOMPARE(index.internalPointer(), static_cast<void*>(rows.array[row]));
    QCOMPARE(index.data(kChunkRole).value<void*>(), static_cast<void*>(rows.array[row]));
    const QVariant got = index.data(role);
    // Colours are compared through brushes and other values as ints; an invalid expected value
    // means an empty variant.
    if (expected.type() == QVariant::Color)
        QCOMPARE(brushColor(got), expected.value<QColor>());
    else if (expected.isValid())
        QCOMPARE(got.toInt(), expected.toInt());
    else
        QVERIFY(!got.isValid());
    // An invalid index gives an empty variant for every role.
    QCOMPARE(model.data(QModelIndex(), role), QVariant());
}

void tst_ViewModels::detailsSetData_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("checkAfter");
    QTest::addColumn<int>("changedSignals");
    QTest::addColumn<int>("aggregateSignals");

    // The check becomes 2 while b stays unchecked, so the aggregate over the two rows is 1.
    QTest::newRow("check role") << "a" << 0 << int(Qt::CheckStateRole) << true << 2 << 1 << 1;
    // UserRole sets the check and signals dataChanged as well, but reports no aggregate.
    QTest::newRow("user role: no aggregate") << "a" << 0 << int(Qt::UserRole) << true << 2 << 1 << 0;
    // With the check disabled, setData still returns true. It leaves the check at 0 and emits no
    // dataChanged, yet reports the aggregate 0.
    QTest::newRow("check disabled") << "a:x" << 0 << int(Qt::CheckStateRole) << true << 0 << 0 << 1;
    QTest::newRow("other column refused") << "a" << 1 << int(Qt::CheckStateRole) << false << 0 << 0 << 0;
    QTest::newRow("other role refused") << "a" << 0 << int(Qt::EditRole) << false << 0 << 0 << 0;
}

void tst_ViewModels::detailsSetData()
{
    QFETCH(QString, row);
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(bool, result);
    QFETCH(int, checkAfter);
    QFETCH(int, changedSignals);
    QFETCH(int, aggregateSignals);

    Rows rows({row, "b"});
    QBaseDetailsModel model;
    model.setHeaderList({"check", "name"});
    model.setDatas(&rows.array);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy aggregate(&model, &QBaseDetailsModel::itemCheckChange);

    QCOMPARE(model.setData(model.index(0, column), 2, role), result);
    QCOMPARE(rows.array[0]->GetCheck(), checkAfter);
    QCOMPARE(changed.count(), changedSignals);
    QCOMPARE(aggregate.count(), aggregateSignals);
    // The aggregate is 1 when row a ended checked, one of two rows, and 0 when it did not.
    if (aggregateSignals)
        QCOMPARE(aggregate.first().first().toInt(), checkAfter ? 1 : 0);
}

void tst_ViewModels::detailsAggregateCheck_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("expected");
    // The aggregate is 2 when every row is checked or partly checked, 1 when only some are, and 0
    // when none are. An empty array also gives 2.
    QTest::newRow("all of three") << QStringList{"a:c", "b:c", "c:c"} << 2;
    QTest::newRow("one of three") << QStringList{"a", "b:c", "c"} << 1;
    QTest::newRow("partial counts as checked") << QStringList{"a:p", "b:c"} << 2;
    QTest::newRow("none") << QStringList{"a", "b", "c"} << 0;
    QTest::newRow("empty array") << QStringList{} << 2;
}

void tst_ViewModels::detailsAggregateCheck()
{
    QFETCH(QStringList, rows);
    QFETCH(int, expected);
    Rows fixture(rows);
    QBaseDetailsModel model;
    model.setHeaderList({"check"});
    model.setDatas(&fixture.array);
    QSignalSpy spy(&model, &QBaseDetailsModel::itemCheckChange);
    // Each call recomputes the aggregate and emits it once, with the same value.
    model.refreshCheckState();
    model.OnItemStateChange();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), expected);
    QCOMPARE(spy.at(1).at(0).toInt(), expected);

    // The header box's state applied to every row, each row reporting the aggregate.
    spy.clear();
    // The header box's state is applied to every row. That gives one itemCheckChange per row, and
    // none for an empty array.
    model.OnStateChanged(true);
    QCOMPARE(spy.count(), int(fixture.array.size()));
    for (IBaseChunk* row : fixture.array)
        QCOMPARE(row->GetCheck(), 2);
    if (!spy.isEmpty())
        QCOMPARE(spy.last().at(0).toInt(), 2);
}

void tst_ViewModels::detailsChangeNotifications()
{
    Rows rows({"a", "b"});
    QBaseDetailsModel model;
    model.setHeaderList({"check", "name", "size"});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // setDatas is announced as a single reset.
    model.setDatas(&rows.array);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("name"));
    // Sections past the header list, and every vertical section, give no header data.
    QVERIFY(!model.headerData(3, Qt::Horizontal).isValid());
    QVERIFY(!model.headerData(1, Qt::Vertical).isValid());
    QVERIFY(!model.parent(model.index(0, 0)).isValid());
    // Only column 0 is user-checkable, while other columns still accept drops; the invalid index
    // has no flags.
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable));
    QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsDropEnabled);
    QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // refeshRow covers every column of the row, 0 to 2, in one dataChanged.
    model.refeshRow(1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), model.index(1, 0));
    QCOMPARE(changed.at(0).at(1).value<QModelIndex>(), model.index(1, 2));
    model.refreshData(0, 1);
    QCOMPARE(changed.count(), 2);
    // Row 5 doesn't exist, so no signal is sent.
    model.refreshData(5, 1);
    QCOMPARE(changed.count(), 2);

    QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
    // Replacing the header list sends no headerDataChanged; only refreshColumn does.
    model.setHeaderList({"x", "y"});
    QCOMPARE(header.count(), 0);
    model.refreshColumn(1);
    QCOMPARE(header.count(), 1);
    model.refresh();
    QCOMPARE(reset.count(), 2);

    // A row appended by the owner, announced afterwards, reaches a proxy in its place.
    QRNBaseSortModel proxy;
    proxy.setSourceModel(&model);
    QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    auto extra = std::make_unique<IBaseChunk>();
    // The owner appends to the array first. insertRefeshLastRow then announces the last row, so
    // the insertion starts at row 2.
    rows.array.push_back(extra.get());
    model.insertRefeshLastRow();
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 2);
    QCOMPARE(proxy.rowCount(), 3);
    // chunkFromIndex also resolves a proxy index to the chunk of its source row.
    QCOMPARE(QBaseDetailsModel::chunkFromIndex(proxy.index(2, 0)), extra.get());
}

void tst_ViewModels::sortFilters_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("idSet");
    QTest::addColumn<int>("deleteMode");
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<QStringList>("visible");

    // Row ids: a "A1", b "B2", c none, d "C33", e "A". The id set is one string, and a row is
    // hidden when its id is a part of that string.
    const QStringList ids{"a:fA1", "b:fB2", "c", "d:fC33", "e:fA"};
    QTest::newRow("no filter") << ids << "" << 0 << "" << QStringList{"a", "b", "c", "d", "e"};
    // "B2C33" contains both B2 and C33, so b and d are hidden.
    QTest::newRow("two ids hidden") << ids << "B2C33" << 0 << "" << QStringList{"a", "c", "e"};
    // A substring test: "A" is a part of "A1", so listing A1 hides the row with id A too.
    QTest::newRow("id part of listed id") << ids << "A1" << 0 << "" << QStringList{"b", "c", "d"};
    // "a1b2" contains neither "A1" nor "B2", since the match is case-sensitive.
    QTest::newRow("case-sensitive") << ids << "a1b2" << 0 << "" << QStringList{"a", "b", "c", "d", "e"};
    // c has no id and stays visible, while e's "A" is a part of the set.
    QTest::newRow("empty id never hidden") << ids << "A1B2C33" << 0 << "" << QStringList{"c"};

    const QStringList del{"a", "b:d", "c", "d:d"};
    // Delete mode 1 keeps only deleted rows, mode 2 hides them, and 0 keeps them all.
    QTest::newRow("only deleted") << del << "" << 1 << "" << QStringList{"b", "d"};
    QTest::newRow("only deleted, none") << QStringList{"a", "b"} << "" << 1 << "" << QStringList{};
    QTest::newRow("deleted hidden") << del << "" << 2 << "" << QStringList{"a", "c"};
    // "ab" matches ab and abd, and abd is then hidden as deleted, so the two filters combine.
    QTest::newRow("deleted hidden and fixed string") << QStringList{"ab", "abd:d", "x"} << "" << 2 << "ab"
                                                     << QStringList{"ab"};
    // B2 hides b, and the fixed string "a" matches a alone.
    QTest::newRow("id set and fixed string") << ids << "B2" << 0 << "a" << QStringList{"a"};
}

void tst_ViewModels::sortFilters()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, idSet);
    QFETCH(int, deleteMode);
    QFETCH(QString, fixed);
    QFETCH(QStringList, visible);

    SortedRows f(rows);
    QRNBaseSortModel& proxy = f.proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.setFilterIdSet(idSet);
    QCOMPARE(proxy.getFilterIdSet(), idSet);
    proxy.setDeleteFilter(QRNBaseSortModel::FilterDeleteMode(deleteMode));
    proxy.setCustomFilterFixedString(fixed);
    QCOMPARE(visibleTitles(proxy), visible);

    proxy.setFilterIdSet(QString());
    proxy.setDeleteFilter(QRNBaseSortModel::FilterDeleteNone);
    proxy.setCustomFilterFixedString(QString());
    // Clearing all three filters brings every row back.
    QCOMPARE(proxy.rowCount(), rows.size());
}

void tst_ViewModels::sortStripesInVisibleOrder()
{
    SortedRows f({"a", "b:d", "c", "d", "e"});
    QRNBaseSortModel& proxy = f.proxy;
    const QColor even(10, 10, 10), odd(20, 20, 20), textOdd(1, 1, 1), textEven(2, 2, 2);
    // setItemBgColor takes the even colour first, while setItemTextColor takes the odd colour
    // first, as the expectations show.
    proxy.setItemBgColor(even, odd);
    proxy.setItemTextColor(textOdd, textEven);
    proxy.setHoverRow(2);
    // Hiding b moves c, d and e up, and the stripes follow proxy rows: c at proxy row 1 gets the
    // odd colours.
    proxy.setDeleteFilter(QRNBaseSortModel::FilterDeleteHide);
    QCOMPARE(visibleTitles(proxy), QStringList({"a", "c", "d", "e"}));

    // Proxy row 2 ("d") is hovered and gets (51,51,51) with white text in place of its stripe.
    const QColor expectedBg[] = {even, odd, QColor(51, 51, 51), odd};
    const QColor expectedText[] = {textEven, textOdd, QColor(Qt::white), textOdd};
    for (int r = 0; r < 4; ++r) {
        QCOMPARE(brushColor(proxy.index(r, 0).data(Qt::BackgroundRole)), expectedBg[r]);
        QCOMPARE(brushColor(proxy.index(r, 0).data(Qt::ForegroundRole)), expectedText[r]);
    }
    // Other roles come from the source; a deleted row keeps its colour in the proxy too.
    QCOMPARE(proxy.index(0, 0).data(Qt::CheckStateRole).toInt(), 0);
    proxy.setDeleteFilter(QRNBaseSortModel::FilterDeleteNone);
    proxy.setHoverRow(1);
    // b is back at proxy row 1, both hovered and deleted, and the deleted text colour wins.
    QCOMPARE(brushColor(proxy.index(1, 0).data(Qt::ForegroundRole)), QColor(255, 140, 71));
    QCOMPARE(proxy.data(QModelIndex(), Qt::BackgroundRole), QVariant());
}

void tst_ViewModels::sortHoverTransparent()
{
    SortedRows f({"a", "b", "c"});
    QRNBaseSortModel& proxy = f.proxy;
    proxy.setItemBgColor(QColor(10, 10, 10), QColor(20, 20, 20));
    // Both hover colours have alpha 0, so hovered row 1 keeps its odd stripe and the plain text
    // colour instead of white.
    proxy.setHoverBgColor(QColor(0, 0, 0, 0), QColor(9, 9, 9, 0));
    proxy.setHoverRow(1);
    QCOMPARE(brushColor(proxy.index(1, 0).data(Qt::BackgroundRole)), QColor(20, 20, 20));
    QCOMPARE(brushColor(proxy.index(1, 0).data(Qt::ForegroundRole)), QColor(205, 196, 180));
}

void tst_ViewModels::sortCheckAllVisible()
{
    // The proxy's check column is 0 whatever the source's check column is.
    SortedRows f({"keep1", "hide1", "keep2:x", "hide2", "keep3"}, {"name", "other"}, 1);
    Rows& fixture = f.rows;
    QRNBaseSortModel& proxy = f.proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // "keep" leaves keep1, keep2 and keep3 at proxy rows 0, 1 and 2.
    proxy.setCustomFilterFixedString("keep");
    QSignalSpy aggregate(&proxy, &QRNBaseSortModel::itemCheckChange);
    QSignalSpy changed(&proxy, &QAbstractItemModel::dataChanged);

    // Only visible rows with enabled checks are checked. keep2 is disabled, so two dataChanged
    // signals arrive, hidden rows stay 0, and no aggregate is emitted.
    proxy.setAllItemCheck(true);
    QCOMPARE(aggregate.count(), 0);
    QCOMPARE(changed.count(), 2); // the disabled row is skipped
    QStringList checked;
    for (IBaseChunk* row : fixture.array)
        checked << QString::number(row->GetCheck());
    QCOMPARE(checked.join(','), QString("2,0,0,0,2"));
    // keep1 and keep3 are checked but keep2 is not, so the aggregate is 1.
    QCOMPARE(proxy.getItemChangeState(), 1);

    QVERIFY(proxy.setData(proxy.index(1, 0), 2, Qt::CheckStateRole)); // disabled: true, unchanged
    QCOMPARE(fixture.array[2]->GetCheck(), 0);
    // Another column goes to the source model, whose own check column decides.
    QVERIFY(proxy.setData(proxy.index(0, 1), 0, Qt::CheckStateRole));
    // The source's check column is 1, so the proxy's column 1 reaches it and unchecks keep1.
    QCOMPARE(fixture.array[0]->GetCheck(), 0);
    QVERIFY(!proxy.setData(proxy.index(0, 0), 0, Qt::EditRole));

    // Checks keep1 again and emits the aggregate: keep1 2, keep2 0, keep3 2 gives 1.
    proxy.itemCheckStateChanged(proxy.index(0, 0), 2);
    QCOMPARE(fixture.array[0]->GetCheck(), 2);
    QCOMPARE(aggregate.count(), 1);
    QCOMPARE(aggregate.last().at(0).toInt(), 1);
    // Unchecks keep1 and keep3, so refreshCheckState reports 0.
    proxy.setAllItemCheck(0);
    proxy.refreshCheckState();
    QCOMPARE(aggregate.last().at(0).toInt(), 0);
}

void tst_ViewModels::sortAggregate_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<int>("signalCount");
    QTest::addColumn<int>("state");
    // x is visible and unchecked, so the state is 1.
    QTest::newRow("all visible checked") << QStringList{"a:c", "b:c", "x"} << "" << 1 << 1;
    // The expression "a|b" hides x, leaving only checked rows.
    QTest::newRow("hidden unchecked row ignored") << QStringList{"a:c", "b:c", "x"} << "a|b" << 1 << 2;
    QTest::newRow("none checked") << QStringList{"a", "b"} << "" << 1 << 0;
    // "zzz" hides every row: no signal is sent and the state is 0.
    QTest::newRow("no visible rows: no signal") << QStringList{"a:c"} << "zzz" << 0 << 0;
}

void tst_ViewModels::sortAggregate()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, fixed);
    QFETCH(int, signalCount);
    QFETCH(int, state);
    SortedRows f(rows);
    QRNBaseSortModel& proxy = f.proxy;
    // A QRegExp, so "a|b" is an alternation.
    proxy.setFilterRegExp(QRegExp(fixed));
    QSignalSpy aggregate(&proxy, &QRNBaseSortModel::itemCheckChange);
    proxy.OnItemStateChange();
    QCOMPARE(aggregate.count(), signalCount);
    if (signalCount)
        QCOMPARE(aggregate.first().first().toInt(), state);
    QCOMPARE(proxy.getItemChangeState(), state);
}

// The aggregate stays right when rows are checked behind the proxy's back, when the filter
// changes and when rows come and go.
void tst_ViewModels::sortAggregateFollowsChecksAndRows()
{
    SortedRows f({"ant", "bee:c", "cat"});
    Rows& fixture = f.rows;
    QRNBaseSortModel& proxy = f.proxy;
    // The aggregate is read from the current checks of visible rows, so SetCheck calls made
    // without notification still count. Here only bee is checked, giving 1.
    QCOMPARE(proxy.getItemChangeState(), 1);
    fixture.array[0]->SetCheck(2);
    fixture.array[2]->SetCheck(1);
    // ant 2, bee 2 and cat 1 (partial counts as checked) give 2.
    QCOMPARE(proxy.getItemChangeState(), 2);
    proxy.setCustomFilterFixedString("a");
    QCOMPARE(visibleTitles(proxy), QStringList({"ant", "cat"}));
    // The filter shows ant and cat, both still checked.
    QCOMPARE(proxy.getItemChangeState(), 2);
    fixture.array[0]->SetCheck(0);
    // ant is unchecked while cat is partial, so the aggregate is 1.
    QCOMPARE(proxy.getItemChangeState(), 1);
    proxy.itemCheckStateChanged(proxy.index(1, 0), 0);
    QCOMPARE(proxy.getItemChangeState(), 0);

    // A checked row comes in first; a checked row leaves.
    auto checked = std::make_unique<IBaseChunk>();
    checked->SetTitle("asp");
    checked->SetCheck(2);
    fixture.array.insert(fixture.array.begin(), checked.get());
    // The chunk is put into the array before insertRefreshRows announces it. asp contains "a", so
    // it shows first.
    f.source.insertRefreshRows(0, 1);
    QCOMPARE(visibleTitles(proxy), QStringList({"asp", "ant", "cat"}));
    QCOMPARE(proxy.getItemChangeState(), 1);
    proxy.setCustomFilterFixedString("");
    // With all four rows visible, asp and bee are checked but ant and cat are not, so the
    // aggregate is 1.
    QCOMPARE(proxy.getItemChangeState(), 1);
    fixture.array.erase(fixture.array.begin());
    // asp is erased from the array first, then its removal is announced with the removed pointers.
    f.source.removeRefreshRows(0, {checked.get()});
    QCOMPARE(proxy.getItemChangeState(), 1); // "bee" alone
    proxy.setCustomFilterFixedString("a");
    // Only ant and cat show, and both are unchecked.
    QCOMPARE(proxy.getItemChangeState(), 0);
}

void tst_ViewModels::rowRemovedFromTheArrayIsAnnouncedInPlace_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("seen");
    QTest::addColumn<QStringList>("kept");
    // seen is "from-to:texts,rowCount" as recorded when the removal is announced. For example,
    // "one row" announces rows 1 to 1 reading "b" while the count is still 4.
    QTest::newRow("one row") << 1 << 1 << "1-1:b,4" << QStringList{"a", "c", "d"};
    QTest::newRow("rows together") << 1 << 2 << "1-2:bc,4" << QStringList{"a", "d"};
    QTest::newRow("from the first row") << 0 << 3 << "0-2:abc,4" << QStringList{"d"};
}

// Rows already out of the array are seen where they were until their removal is announced:
// views and persistent indexes move the rows after them, never onto another record.
void tst_ViewModels::rowRemovedFromTheArrayIsAnnouncedInPlace()
{
    QFETCH(int, first);
    QFETCH(int, count);
    SortedRows f({"a", "b", "c", "d"});
    QBaseDetailsModel& source = f.source;
    QAbstractItemModelTester tester(&source, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester proxyTester(&f.proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The first row after the removed block. After removal it should sit at row first and still
    // show the same text.
    QPersistentModelIndex afterIt(source.index(first + count, 0));
    const QString afterText = afterIt.data().toString();
    // Proxy row 3 ("d"), tracked through the proxy.
    QPersistentModelIndex shownAfterIt(f.proxy.index(3, 0));
    QStringList seenRemovals;
    // Records what the source shows at rowsAboutToBeRemoved: the removed rows' texts and the old
    // row count, even though those rows are already out of the array.
    connect(&source, &QAbstractItemModel::rowsAboutToBeRemoved, this, [&](const QModelIndex&, int from, int to) {
        QString texts;
        for (int row = from; row <= to; ++row)
            texts += source.index(row, 0).data().toString();
        seenRemovals << QString::number(from) + "-" + QString::number(to) + ":" + texts + "," + QString::number(source.rowCount());
    });
    // Keeps the removed pointers so that removeRefreshRows can still serve those rows until its
    // announcement ends.
    const std::vector<IBaseChunk*> removed(f.rows.array.begin() + first, f.rows.array.begin() + first + count);
    f.rows.array.erase(f.rows.array.begin() + first, f.rows.array.begin() + first + count);
    source.removeRefreshRows(first, removed);
    QFETCH(QString, seen);
    QCOMPARE(seenRemovals, QStringList{seen});
    QCOMPARE(source.rowCount(), 4 - count);
    QCOMPARE(afterIt.row(), first);
    QCOMPARE(afterIt.data().toString(), afterText);
    QCOMPARE(QBaseDetailsModel::chunkFromIndex(afterIt), f.rows.array[size_t(first)]);
    QCOMPARE(shownAfterIt.data().toString(), QString("d"));
    QTEST(visibleTitles(f.proxy), "kept");
}

void tst_ViewModels::sortOrderIsText_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    // Plain text order by character code: digits, then uppercase, then lowercase, with "10" before
    // "2" because they compare as text, not numbers.
    QTest::newRow("ascending") << int(Qt::AscendingOrder) << QStringList{"10", "2", "9", "B", "a", "b"};
    QTest::newRow("descending") << int(Qt::DescendingOrder) << QStringList{"b", "a", "B", "9", "2", "10"};
}

void tst_ViewModels::sortOrderIsText()
{
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    SortedRows f({"9", "b", "10", "B", "2", "a"});
    QRNBaseSortModel& proxy = f.proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // emitSort carries the sorted column and the order.
    QSignalSpy sorted(&proxy, &QRNBaseSortModel::emitSort);
    proxy.sort(0, Qt::SortOrder(order));
    QCOMPARE(visibleTitles(proxy), expected);
    QCOMPARE(sorted.count(), 1);
    QCOMPARE(sorted.first().at(0).toInt(), 0);
    QCOMPARE(sorted.first().at(1).value<Qt::SortOrder>(), Qt::SortOrder(order));

    // The order survives a filter reset.
    proxy.setFilterIdSet("none");
    // setFilterIdSet resets the proxy, as sortFilterIdSetResetsOnce counts, and the sort order is
    // kept.
    QCOMPARE(visibleTitles(proxy), expected);
}

void tst_ViewModels::sortReadsTheCurrentTexts()
{
    // Texts change between sorts and filter passes: each pass must see them as they are now.
    SortedRows f({"b", "c", "a"});
    QRNBaseSortModel& proxy = f.proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Changes a chunk's title and emits the source's dataChanged for that cell.
    auto retitle = [&](int row, const char* title) {
        f.rows.array[size_t(row)]->SetTitle(title);
        emit f.source.dataChanged(f.source.index(row, 0), f.source.index(row, 0));
    };
    proxy.sort(0, Qt::AscendingOrder);
    QCOMPARE(visibleTitles(proxy), (QStringList{"a", "b", "c"}));
    // Row 2, "a", becomes "d", so ascending order is now b, c, d.
    retitle(2, "d");
    QCOMPARE(visibleTitles(proxy), (QStringList{"b", "c", "d"}));
    proxy.sort(0, Qt::DescendingOrder);
    QCOMPARE(visibleTitles(proxy), (QStringList{"d", "c", "b"}));
    retitle(0, "e");
    // Row 0 became "e", and the delete filter's pass orders it by its new text: e, d, c.
    proxy.setDeleteFilter(QRNBaseSortModel::FilterDeleteHide);
    QCOMPARE(visibleTitles(proxy), (QStringList{"e", "d", "c"}));
    // "c" becomes "a". The "x" filter hides every row, and clearing it shows the new text in
    // descending order.
    retitle(1, "a");
    proxy.setCustomFilterFixedString("x");
    QCOMPARE(visibleTitles(proxy), QStringList());
    proxy.setCustomFilterFixedString(QString());
    QCOMPARE(visibleTitles(proxy), (QStringList{"e", "d", "a"}));
}

void tst_ViewModels::sortFilterIdSetResetsOnce()
{
    SortedRows f({"a:fX", "b"});
    QRNBaseSortModel& proxy = f.proxy;
    QSignalSpy reset(&proxy, &QAbstractItemModel::modelReset);
    proxy.setFilterIdSet("X");
    // Setting the same id set again causes no second reset; the delete filter behaves the same
    // below.
    proxy.setFilterIdSet("X");
    QCOMPARE(reset.count(), 1);
    proxy.setDeleteFilter(QRNBaseSortModel::FilterDeleteHide);
    proxy.setDeleteFilter(QRNBaseSortModel::FilterDeleteHide);
    QCOMPARE(reset.count(), 2);
    QCOMPARE(visibleTitles(proxy), QStringList{"b"});
    // Called with an invalid index before the spy exists; only the later valid call's single
    // dataChanged is counted.
    proxy.refreshIndex(QModelIndex());
    QSignalSpy changed(&proxy, &QAbstractItemModel::dataChanged);
    proxy.refreshIndex(proxy.index(0, 0));
    QCOMPARE(changed.count(), 1);
}


void tst_ViewModels::textFilterMatchesTheToolkit_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("regExp");
    QTest::addColumn<int>("keyColumn");
    QTest::addColumn<bool>("caseSensitive");
    QTest::newRow("fixed string") << "ab" << false << 0 << true;
    QTest::newRow("fixed string, any case") << "AB" << false << 0 << false;
    // As fixed text, "a.c" matches only "a.c", not "abc".
    QTest::newRow("fixed string keeps its dot") << "a.c" << false << 0 << true;
    QTest::newRow("regular expression") << "^a.c$" << true << 0 << true;
    // Key column -1 tests every column.
    QTest::newRow("every column") << "b" << false << -1 << true;
    // Column 5 doesn't exist, and both proxies are expected to accept every row.
    QTest::newRow("missing key column accepts all") << "zz" << false << 5 << true;
    QTest::newRow("nothing matches") << "zz" << false << 0 << true;
    QTest::newRow("cleared") << "" << false << 0 << true;
}

// Filtering rebuilds the rows in one pass instead of the toolkit's row-by-row update: the
// visible rows, their order and what persistent indexes point at must be the toolkit's.
void tst_ViewModels::textFilterMatchesTheToolkit()
{
    QFETCH(QString, pattern);
    QFETCH(bool, regExp);
    QFETCH(int, keyColumn);
    QFETCH(bool, caseSensitive);

    const QStringList titles{"abc", "a.c", "xab", "AB", "zab", "b", "ABC", "q"};
    SortedRows f(titles);
    QRNBaseSortModel& proxy = f.proxy;
    // The toolkit's own proxy, set up the same way; every expectation compares the custom proxy
    // against it.
    QSortFilterProxyModel plain;
    plain.setSourceModel(&f.source);
    for (QSortFilterProxyModel* m : {static_cast<QSortFilterProxyModel*>(&proxy), &plain}) {
        m->sort(0, Qt::DescendingOrder);
        m->setFilterKeyColumn(keyColumn);
        m->setFilterCaseSensitivity(caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    }
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Held indexes make the rows rebuild at once, while the new filter is still pending.
    const QPersistentModelIndex xab = proxy.mapFromSource(f.source.index(2, 0));
    const QPersistentModelIndex q = proxy.mapFromSource(f.source.index(7, 0));

    if (regExp) {
        const QRegExp expression(pattern, plain.filterCaseSensitivity());
        proxy.setFilterRegExp(expression);
        plain.setFilterRegExp(expression);
    } else {
        proxy.setCustomFilterFixedString(pattern);
        plain.setFilterFixedString(pattern);
    }
    // Both show the same rows in the same order, and both keep the same pattern: the custom fixed
    // string ends up as the same QRegExp that setFilterFixedString makes.
    QCOMPARE(visibleTitles(proxy), visibleTitles(plain));
    QCOMPARE(proxy.filterRegExp(), plain.filterRegExp());
    // A held index must equal its source row's current proxy index when that row is visible, and
    // be invalid otherwise.
    const auto held = [&](const QPersistentModelIndex& index, int sourceRow) {
        const QModelIndex expected = proxy.mapFromSource(f.source.index(sourceRow, 0));
        return expected.isValid() ? index == expected : !index.isValid();
    };
    QVERIFY(held(xab, 2));
    QVERIFY(held(q, 7));

    // Back to everything, in the same order as the toolkit's.
    proxy.setCustomFilterFixedString(QString());
    plain.setFilterFixedString(QString());
    QCOMPARE(visibleTitles(proxy), visibleTitles(plain));
    // All eight titles come back.
    QCOMPARE(proxy.rowCount(), titles.size());
}

void tst_ViewModels::textFilterReadsEachRowOnce_data()
{
    QTest::addColumn<int>("keyColumn");
    QTest::addColumn<bool>("viewCounts"); // else an index is held
    QTest::newRow("key column, held index") << 0 << false;
    QTest::newRow("key column, a view counts rows") << 0 << true;
    QTest::newRow("every column, held index") << -1 << false;
    QTest::newRow("every column, a view counts rows") << -1 << true;
}

// A keystroke's filter reads each cell it tests once: its texts may be costly to make.
void tst_ViewModels::textFilterReadsEachRowOnce()
{
    QFETCH(int, keyColumn);
    QFETCH(bool, viewCounts);

    // Counts DisplayRole reads per (row, column) so the test can see how often the filter reads
    // each cell.
    class CountingModel : public TitleModel
    {
    public:
        using TitleModel::TitleModel;
        mutable QMap<QPair<int, int>, int> reads;
        QVariant data(const QModelIndex& index, int role) const override
        {
            if (role == Qt::DisplayRole && index.isValid())
                ++reads[qMakePair(index.row(), index.column())];
            return TitleModel::data(index, role);
        }
    };
    const QStringList titles{"abc", "xab", "q", "zab", "b"};
    Rows rows(titles);
    CountingModel source;
    source.setHeaderList({"name", "other"});
    source.setDatas(&rows.array);
    QRNBaseSortModel proxy;
    proxy.setSourceModel(&source);
    proxy.setFilterKeyColumn(keyColumn);
    QCOMPARE(proxy.rowCount(), titles.size());
    QPersistentModelIndex held;
    // Either asks for rowCount on each layoutChanged, as a view would, or holds a persistent
    // index.
    if (viewCounts)
        connect(&proxy, &QAbstractItemModel::layoutChanged, &proxy, [&] { proxy.rowCount(); });
    else
        held = proxy.index(1, 0);

    for (const QString& pattern : {"ab", "b", ""}) {
        source.reads.clear();
        proxy.setCustomFilterFixedString(pattern);
        // QStringList::filter keeps the titles containing the pattern, case-sensitively. For
        // example, "ab" keeps abc, xab and zab, giving 3 rows.
        QCOMPARE(proxy.rowCount(), titles.filter(pattern).size());
        // An empty pattern checks only the row count.
        if (pattern.isEmpty())
            continue;
        const int columns = keyColumn == -1 ? 2 : 1;
        // For example, with key -1 and "ab", "q" must have both columns read once, while "abc"
        // matches in column 0 and only that cell is checked.
        for (int row = 0; row < titles.size(); ++row) {
            // With every column, a row stops at its first match.
            const int tested = keyColumn == -1 && titles[row].contains(pattern) ? 1 : columns;
            for (int column = 0; column < tested; ++column)
                QCOMPARE(source.reads.value(qMakePair(row, keyColumn == -1 ? column : keyColumn)), 1);
        }
    }
}

QTEST_MAIN(tst_ViewModels)
#include "tst_ViewModels.moc"
