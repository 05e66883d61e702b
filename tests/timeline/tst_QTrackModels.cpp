/*
 * Checks the view side of the track list without a QTrackManager. It covers QBlockTipsWgt's
 * wrapping, sizing, shadow and click-to-close, and QTrackModel and QTrackSortModel over a plain
 * vector of tracks. Tracks keeps each track alive in a unique_ptr and also in the IBaseChunk list
 * handed to setDatas. A test can therefore change that list directly and then tell the model
 * through InsertRefreshRow, RemoveRefeshRow or refresh. QAbstractItemModelTester watches both
 * models while those changes happen.
 */
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QBlockTipsWgt.h"
#include "timeline/view/QTrackModel.h"
#include "timeline/view/QTrackSortModel.h"

#include <QAbstractItemModelTester>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QtTest>

#include <memory>

namespace {

// Which of the three track flags makeTrack sets. Ordinary sets none of them.
enum Kind
{
    Ordinary,
    Reverse,
    Empty,
    ReverseEmpty
};

// The title and the track name get the same text.
QTrackItemChunk* makeTrack(Kind kind, int id, const char* name)
{
    auto* track = new QTrackItemChunk;
    track->SetID(id);
    track->SetTitle(name);
    track->setTrackName(name);
    track->setIsReverseTrack(kind == Reverse);
    track->setIsEmptyTrack(kind == Empty);
    track->setIsReverseEmptyTrack(kind == ReverseEmpty);
    return track;
}

// Tracks owned for one test, in the list the models read.
struct Tracks
{
    std::vector<IBaseChunk*> list;
    std::vector<std::unique_ptr<QTrackItemChunk>> owned;
    // An at of -1 appends; any other value inserts at that list index. IDs of the other tracks are
    // not adjusted, so callers renumber them.
    QTrackItemChunk* add(Kind kind, int id, const char* name, int at = -1)
    {
        owned.emplace_back(makeTrack(kind, id, name));
        QTrackItemChunk* track = owned.back().get();
        list.insert(at < 0 ? list.end() : list.begin() + at, track);
        return track;
    }
};

// Reads role 261 of column 0 for each row, in the model's own order, which is sorted for the
// proxy.
QStringList shownNames(QAbstractItemModel* model)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data(261).toString();
    return names;
}

} // namespace

class tst_QTrackModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QTreeNode::useCorrectVersion(true); }
    void tipSizes_data();
    void tipSizes();
    void tipPaintsAndCloses();
    void trackModelRoles();
    void sortOrder_data();
    void sortOrder();
    void modelsFollowChanges();
};

// A lines value of -1 only demands more than one line, because the count depends on the font.
void tst_QTrackModels::tipSizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("narrow word") << QStringLiteral("a") << 1;
    QTest::newRow("two lines") << QStringLiteral("00:00:01.000\n00:00:02.000") << 2;
    QTest::newRow("long line wrapped at spaces") << QStringLiteral("word ").repeated(200).trimmed() << -1;
    QTest::newRow("one long word cut") << QStringLiteral("x").repeated(400) << -1;
}

void tst_QTrackModels::tipSizes()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    QBlockTipsWgt tip;
    tip.setText(text);
    const QFontMetrics metrics(tip.font());
    const int lineHeight = metrics.boundingRect(QRect(), Qt::TextSingleLine, QStringLiteral("0")).height();
    // Empty text gives no text area and a 50 x 10 widget.
    if (lines == 0) {
        QCOMPARE(tip.textSize(), QSize(0, 0));
        QCOMPARE(tip.size(), QSize(50, 10));
        return;
    }
    // Every shown line must fit in 500 px.
    const QStringList shown = tip.shownText().split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : shown)
        widest = std::max(widest, metrics.boundingRect(QRect(), Qt::TextSingleLine, line).width());
    QVERIFY(widest <= 500);
    if (lines > 0)
        QCOMPARE(shown.size(), lines);
    else
        QVERIFY(shown.size() > 1);
    // The width is the widest line but at least 50. The height is one single-line height per line.
    // The widget adds 20 x 10 to the text size.
    QCOMPARE(tip.textSize().width(), std::max(widest, 50));
    QCOMPARE(tip.textSize().height(), lineHeight * shown.size());
    QCOMPARE(tip.size(), tip.textSize() + QSize(20, 10));
    // Wrapping only adds line breaks or drops spaces; all other characters survive in order.
    QCOMPARE(QString(tip.shownText()).remove(QLatin1Char('\n')).remove(QLatin1Char(' ')),
             QString(text).remove(QLatin1Char('\n')).remove(QLatin1Char(' ')));
}

void tst_QTrackModels::tipPaintsAndCloses()
{
    QWidget host;
    QBlockTipsWgt tip(&host);
    // The tip installs its own drop shadow with blur 5 and no offset. setShadowEffect updates that
    // same effect instead of replacing it.
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(tip.graphicsEffect());
    QVERIFY(shadow);
    QCOMPARE(shadow->blurRadius(), 5.0);
    QCOMPARE(shadow->offset(), QPointF(0, 0));
    tip.setShadowEffect(Qt::black, 8);
    QCOMPARE(tip.graphicsEffect(), shadow);
    QCOMPARE(shadow->blurRadius(), 8.0);
    host.show();
    tip.show();
    // A left click on the shown tip hides it.
    QTest::mouseClick(&tip, Qt::LeftButton);
    QVERIFY(!tip.isVisible());
}

void tst_QTrackModels::trackModelRoles()
{
    Tracks tracks;
    tracks.add(Ordinary, 0, "Track 1")->setItemHeight(44);
    tracks.add(Ordinary, 1, "Track 2");
    tracks.add(Ordinary, 2, "Track 3");
    QTrackModel model;
    model.setDatas(&tracks.list);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 1);
    const QModelIndex first = model.index(0, 0);
    QCOMPARE(first.data(Qt::DisplayRole).toString(), QStringLiteral("Track 1"));
    QCOMPARE(first.data(261).toString(), QStringLiteral("Track 1"));
    QVERIFY(!first.data(Qt::CheckStateRole).isValid());
    QCOMPARE(static_cast<QTrackItemChunk*>(first.data(259).value<void*>()), tracks.owned[0].get());
    // A row's size hint takes the track's item height, 44. A row beyond the three tracks gives 80.
    // The width is 10 either way.
    QCOMPARE(model.headerData(0, Qt::Vertical, Qt::SizeHintRole).toSize(), QSize(10, 44));
    QCOMPARE(model.headerData(5, Qt::Vertical, Qt::SizeHintRole).toSize(), QSize(10, 80));
    QCOMPARE(model.flags(first), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
}

void tst_QTrackModels::sortOrder_data()
{
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("expected");
    // Ascending puts the reverse-empty track first, then ordinary tracks by ID (2 before 3,
    // despite insertion order), then the empty and reverse tracks. Descending is the exact mirror.
    QTest::newRow("ascending") << Qt::AscendingOrder << QStringList{"reverse-empty", "2", "3", "empty", "reverse"};
    QTest::newRow("descending") << Qt::DescendingOrder << QStringList{"reverse", "empty", "3", "2", "reverse-empty"};
}

void tst_QTrackModels::sortOrder()
{
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, expected);
    Tracks tracks;
    tracks.add(Reverse, 0, "reverse");
    tracks.add(Empty, 1, "empty");
    tracks.add(ReverseEmpty, 2, "reverse-empty");
    tracks.add(Ordinary, 3, "3");
    tracks.add(Ordinary, 2, "2");
    QTrackModel model;
    model.setDatas(&tracks.list);
    QTrackSortModel sorted;
    sorted.setSourceModel(&model);
    sorted.sort(0, order);
    QCOMPARE(shownNames(&sorted), expected);
    // dataForIndex maps a sorted index back to its track. An invalid index gives null.
    QCOMPARE(sorted.dataForIndex(sorted.index(0, 0))->getTrackName(), expected.first().toStdString());
    QCOMPARE(sorted.dataForIndex(QModelIndex()), nullptr);
}

void tst_QTrackModels::modelsFollowChanges()
{
    Tracks tracks;
    tracks.add(Ordinary, 0, "a");
    tracks.add(Ordinary, 1, "b");
    QTrackModel model;
    QTrackSortModel sorted;
    sorted.setSourceModel(&model);
    sorted.setDynamicSortFilter(true);
    sorted.sort(0, Qt::AscendingOrder);
    QAbstractItemModelTester sourceTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester sortTester(&sorted, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The data is set after both testers are attached, so the reset is checked as well.
    model.setDatas(&tracks.list);
    QCOMPARE(shownNames(&sorted), (QStringList{"a", "b"}));

    // A track inserted in the middle: the rows after it move down.
    QTrackItemChunk* inserted = tracks.add(Ordinary, 1, "new", 1);
    // IDs are renumbered to match the list before the model is told about row 1.
    tracks.owned[1]->SetID(2);
    model.InsertRefreshRow(1);
    QCOMPARE(shownNames(&model), (QStringList{"a", "new", "b"}));
    QCOMPARE(shownNames(&sorted), (QStringList{"a", "new", "b"}));

    sorted.sort(0, Qt::DescendingOrder);
    QCOMPARE(shownNames(&sorted), (QStringList{"b", "new", "a"}));

    // The list is changed first and the model told afterwards, the same order as for the insert.
    tracks.list.erase(tracks.list.begin());
    inserted->SetID(0);
    tracks.owned[1]->SetID(1);
    model.RemoveRefeshRow(0);
    QCOMPARE(shownNames(&sorted), (QStringList{"b", "new"}));

    // After refresh, the reverse track sorts first in descending order, as in sortOrder.
    tracks.add(Reverse, 0, "reverse", 0);
    model.refresh();
    QCOMPARE(shownNames(&sorted), (QStringList{"reverse", "b", "new"}));
}

QTEST_MAIN(tst_QTrackModels)
#include "tst_QTrackModels.moc"
