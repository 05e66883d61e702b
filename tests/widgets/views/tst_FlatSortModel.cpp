// The flat sort model against the toolkit's sort proxy over the same source: after every step
// of a script of sorts, insertions, removals and edits both show the same rows in the same
// order, the model's own signals stay consistent, and a selected row stays selected.
#include "widgets/views/QRNFlatSortModel.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QtTest>

namespace {

// The order the toolkit's proxy gives with the flat model's default comparison.
class TextOrderProxy : public QSortFilterProxyModel
{
protected:
    // Compares case-sensitively as text, so uppercase names sort before lowercase ones and the
    // second column also compares as text: "10" sorts before "4" because '1' < '4'.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        return QString::compare(left.data().toString(), right.data().toString(), Qt::CaseSensitive) < 0;
    }
};

// Each row becomes "name/second column" from columns 0 and 1, the same form the test data uses, so
// one comparison of two lists checks both the order and the content.
QStringList shownRows(const QAbstractItemModel& model)
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r)
        rows << model.index(r, 0).data().toString() + '/' + model.index(r, 1).data().toString();
    return rows;
}

// Splits "name/second" at '/' into two items; a text with no '/' gets an empty second cell,
// because value(1) falls back to an empty string.
QList<QStandardItem*> sourceRow(const QString& text)
{
    const QStringList cells = text.split('/');
    return {new QStandardItem(cells.value(0)), new QStandardItem(cells.value(1))};
}

} // namespace

class tst_FlatSortModel : public QObject
{
    Q_OBJECT
private slots:
    void followsTheToolkitOrder_data();
    void followsTheToolkitOrder();
    void stripesFollowTheShownOrder();
};

void tst_FlatSortModel::followsTheToolkitOrder_data()
{
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<QStringList>("steps");
    // The row selected before the script runs, in "name/second" form; it must be one of the start
    // rows, since its source position is found with indexOf.
    QTest::addColumn<QString>("selected");
    // Steps: "sort <column> <a|d>", "add <row>", "insert <source row> <row>", "remove <source row>",
    // "set <source row> <name>". A row is "name/second column".
    const QStringList start{"m/2", "c/9", "x/1", "a/5", "q/3"};
    QTest::newRow("appends, source order") << start << QStringList{"add b/4", "add z/0", "add a/7"} << "c/9";
    QTest::newRow("appends while sorted up") << start
                                             << QStringList{"sort 0 a", "add b/4", "add z/0", "add m/8", "add a/7", "add n/6"}
                                             << "m/2";
    QTest::newRow("appends while sorted down") << start
                                               << QStringList{"sort 1 d", "add b/4", "add z/0", "add q/3", "add a/10"}
                                               << "x/1";
    // On the source, the inserts give k,m,c,e,x,a,q; remove 1 drops m/2; the add appends y/2;
    // remove 0 drops k/4, leaving c,e,x,a,q,y; remove 4 then drops q/3, the selected row, so only
    // the last step expects an empty selection.
    QTest::newRow("insertions and removals")
        << start << QStringList{"sort 0 d", "insert 0 k/4", "insert 3 e/0", "remove 1", "add y/2", "remove 0", "remove 4"}
        << "q/3";
    // A set whose text starts with a digit goes to column 1, so "set 4 0" turns q/3 into q/0; the
    // others rename column 0, e.g. "set 0 b" turns m/2 into b/2 and "set 2 zz" turns x/1 into
    // zz/1.
    QTest::newRow("edits move rows") << start
                                     << QStringList{"sort 0 a", "set 0 b", "set 2 zz", "set 1 c", "sort 1 a", "set 4 0"}
                                     << "a/5";
    // Sort column -1 returns both models to source order in either direction, and later appends
    // land at the end.
    QTest::newRow("back to source order") << start
                                          << QStringList{"sort 0 a", "add d/1", "sort -1 a", "add e/2", "sort -1 d", "add f/3"}
                                          << "x/1";
    // Source row 3 is a/5, the selected row, so the selection must be empty after the removal and
    // stay empty after the append.
    QTest::newRow("selected row removed") << start << QStringList{"sort 0 a", "remove 3", "add b/1"} << "a/5";
}

void tst_FlatSortModel::followsTheToolkitOrder()
{
    QFETCH(QStringList, start);
    QFETCH(QStringList, steps);
    QFETCH(QString, selected);

    QStandardItemModel source;
    for (const QString& row : start)
        source.appendRow(sourceRow(row));
    QRNFlatSortModel model;
    model.setSourceModel(&source);
    // Checks the flat model's structure and change signals after every change below, and reports
    // any failure through QtTest.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    TextOrderProxy toolkit;
    toolkit.setSourceModel(&source);
    // Column -1 keeps the proxy in source order, which matches the unsorted flat model that the
    // first comparison expects.
    toolkit.sort(-1);

    QItemSelectionModel selection(&model);
    const int selectedAt = start.indexOf(selected);
    selection.select(model.mapFromSource(source.index(selectedAt, 0)),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Once true it stays true because of the || below, even if a later row has the same text.
    bool selectedRemoved = false;

    QCOMPARE(shownRows(model), shownRows(toolkit));
    for (const QString& step : steps) {
        const QStringList words = step.split(' ');
        // A missing word gives 0 here; "sort -1" gives -1.
        const int number = words.value(1).toInt();
        if (words[0] == "sort") {
            const Qt::SortOrder order = words[2] == "a" ? Qt::AscendingOrder : Qt::DescendingOrder;
            model.sort(number, order);
            toolkit.sort(number, order);
            QCOMPARE(model.sortColumn(), number);
            QCOMPARE(model.sortOrder(), order);
        } else if (words[0] == "add") {
            source.appendRow(sourceRow(words[1]));
        } else if (words[0] == "insert") {
            source.insertRow(number, sourceRow(words[2]));
        } else if (words[0] == "remove") {
            // Read before removeRow, while the index still points at the row that is being
            // removed.
            selectedRemoved = selectedRemoved || source.index(number, 0).data().toString() + '/' + source.index(number, 1).data().toString() == selected;
            source.removeRow(number);
        } else if (words[0] == "set") {
            source.setData(source.index(number, words[2].at(0).isDigit() ? 1 : 0), words[2]);
        }
        QCOMPARE(shownRows(model), shownRows(toolkit));
        // Round-trips each source row through column 1, so both mappings are checked beyond column
        // 0.
        for (int r = 0; r < source.rowCount(); ++r) {
            const QModelIndex shown = model.mapFromSource(source.index(r, 1));
            QCOMPARE(model.mapToSource(shown), source.index(r, 1));
        }
        // selectedRows(1) gives column 1 of each fully selected row; column 0 is read through
        // model.index to rebuild "name/second".
        const QModelIndexList rows = selection.selectedRows(1);
        if (selectedRemoved) {
            QVERIFY2(rows.isEmpty(), qPrintable(step));
        } else {
            QCOMPARE(rows.size(), 1);
            QCOMPARE(model.index(rows[0].row(), 0).data().toString() + '/' + rows[0].data().toString(), selected);
        }
    }
}

// Stripes and the hover row are counted in the order shown, not in the source's.
void tst_FlatSortModel::stripesFollowTheShownOrder()
{
    // Source order is c, a, b; sorted ascending, the model shows a, b, c.
    QStandardItemModel source;
    for (const QString& row : {"c/0", "a/0", "b/0"})
        source.appendRow(sourceRow(row));
    QRNFlatSortModel model;
    model.setSourceModel(&source);
    model.setItemBgColor(Qt::red, Qt::blue);
    model.setHoverBgColor(Qt::green, Qt::white);
    model.sort(0, Qt::AscendingOrder);
    // Shown row 2 holds source row 0 (c); the expected colours give red and blue to shown rows 0
    // and 1 and the first hover colour to row 2.
    model.setHoverRow(2);
    const QColor expected[] = {Qt::red, Qt::blue, Qt::green};
    for (int r = 0; r < 3; ++r)
        QCOMPARE(model.index(r, 1).data(Qt::BackgroundRole).value<QBrush>().color(), expected[r]);
    QCOMPARE(model.index(0, 0).data().toString(), QString("a"));
}

// QTEST_GUILESS_MAIN creates only a core application, since nothing here needs widgets.
QTEST_GUILESS_MAIN(tst_FlatSortModel)
#include "tst_FlatSortModel.moc"
