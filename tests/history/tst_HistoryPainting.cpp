/*
 * Tests the history list pixel by pixel and row by row. A Table fixture owns QHistoryChunk records
 * and shows them through QCaptureHistoryModel. Each painting case draws one cell with
 * QHistoryDelegate or QCaptureHistoryDelegate onto a grey canvas, then samples pixels against the
 * distinct colours below, with expected rectangles worked from squareLook's margins. The filtering
 * cases put QACHistorySortModel over the same model and check which titles survive. They cover
 * primary, second, category and search filters, including filters that take effect only at the
 * next model refresh and searches that wait until the proxy's search keys are ready.
 */
#include "history/QACHistorySortModel.h"
#include "history/QCaptureHistoryDelegate.h"
#include "history/QCaptureHistoryModel.h"
#include "history/QHistoryChunk.h"

#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

namespace {

// The eight colours are all different, so a sampled pixel shows which layer painted it; kCanvas
// marks pixels that no paint reached.
const QColor kBase(20, 30, 40);
const QColor kNormal(200, 0, 0);
const QColor kHover(0, 0, 200);
const QColor kSelected(0, 150, 0);
const QColor kLine(250, 250, 0);
const QColor kHoverLine(0, 250, 250);
const QColor kSelectedLine(250, 0, 250);
const QColor kCanvas(90, 90, 90);

// Records owned by the fixture, shown through the recorder's table model.
class Table
{
public:
    Table()
    {
        // Seven columns: column 0 holds the cover and column 6 is the last one, matching
        // coverColumn 0 and lastColumn 6 in squareLook.
        model.setHeaderList({"", "Title", "Artist", "Album", "Duration", "Date Added", ""});
    }
    ~Table()
    {
        // Rows are stored as IBaseChunk pointers, so each is cast back before deletion. Every row,
        // whether added by add or pushed directly by a test, is a QHistoryChunk and is deleted
        // here.
        for (IBaseChunk* row : rows)
            delete static_cast<QHistoryChunk*>(row);
    }
    // Each pair is split at its first '=', so a value may itself contain '='. A pair with no '='
    // gets indexOf -1; Qt's left(-1) and mid(0) then both return the whole pair, which becomes
    // both key and value.
    QHistoryChunk* add(const QStringList& pairs)
    {
        auto* record = new QHistoryChunk;
        for (const QString& pair : pairs) {
            const int eq = pair.indexOf('=');
            record->SetValue(pair.left(eq), QNodeValue(pair.mid(eq + 1)));
        }
        rows.push_back(record);
        // The same vector is passed again after each push, so the model is always given the grown
        // list of rows.
        model.setDatas(&rows);
        return record;
    }
    // Owned by the Table: tests may push records here directly, and the destructor still frees
    // them.
    std::vector<IBaseChunk*> rows;
    QCaptureHistoryModel model;
};

// Pixels that the delegate leaves untouched keep kCanvas, which lets tests tell what was painted
// from what was left alone.
QImage canvas(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(kCanvas);
    return image;
}

// The option is always enabled, plus any extra state such as State_Selected. The cell may be
// smaller than the image, so pixels outside it stay kCanvas.
QImage paintCell(QHistoryDelegate& delegate, const QModelIndex& index, const QRect& cell, const QSize& size,
                 QStyle::State extra = QStyle::State_None)
{
    QImage image = canvas(size);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = cell;
    option.state = QStyle::State_Enabled | extra;
    delegate.paint(&painter, option, index);
    painter.end();
    return image;
}

QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// The look used by most cases: square corners, so every edge is exact.
QHistoryDelegateInfo squareLook()
{
    // The card's left inset of 4 applies only in column 0 and its right inset of 6 only in
    // lastColumn, while top 3 and bottom 5 apply everywhere. For the lines, the bottom margin is
    // the line's thickness: 2 normal, 3 hovered, 0 selected. Line margins left 2 and right 3
    // narrow the line only at the card's ends.
    QHistoryDelegateInfo info;
    info.lastColumn = 6;
    info.coverColumn = 0;
    info.baseColor = kBase;
    info.normalColor = kNormal;
    info.hoverColor = kHover;
    info.lineColor = kLine;
    info.hoverLineColor = kHoverLine;
    info.selectedLineColor = kSelectedLine;
    info.itemMargins = QMargins(4, 3, 6, 5);
    info.lineMargins = QMargins(2, 0, 3, 2);
    info.hoverLineMargins = QMargins(0, 0, 0, 3);
    info.selectedLineMargins = QMargins(0, 0, 0, 0);
    return info;
}

// A picture of four vertical bands, each a quarter of its width.
QString bandPicture(const QString& path, int width, int height, const QList<QColor>& bands)
{
    // Band widths use integer division, so callers pass widths that divide evenly: 200 or 100
    // across four bands, and 80 for one.
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    for (int i = 0; i < bands.size(); ++i)
        painter.fillRect(i * width / bands.size(), 0, width / bands.size(), height, bands.at(i));
    painter.end();
    image.save(path);
    return path;
}

} // namespace

// Lets QMargins values travel through QTest::addColumn and QFETCH in the text-drawing data table.
Q_DECLARE_METATYPE(QMargins)

class tst_HistoryPainting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void generatedStrips();
    void stripFileSlicedByState();
    void cardGeometryByColumn_data();
    void cardGeometryByColumn();
    void stateColoursAndLines_data();
    void stateColoursAndLines();
    void roundedEndsOnlyAtTheCardEnds();
    void coverModes_data();
    void coverModes();
    void coverFrameRoundsCorners();
    void freshPainterStretchesCoverInDefaultInsets();
    void coverFollowsItsFile();
    void columnTexts();
    void textDrawnWhiteAndElidedInTheMiddle_data();
    void textDrawnWhiteAndElidedInTheMiddle();
    void filters_data();
    void filters();
    void filtersWaitForTheNextFiltering();
    void categoryFiltersAgainOnlyWhenTheRowsChange_data();
    void categoryFiltersAgainOnlyWhenTheRowsChange();
    void searchWaitsForItsKeysAndTakesTheLatest();
    void searchesInTurnMatchEachAlone_data();
    void searchesInTurnMatchEachAlone();

private:
    // A single temporary folder serves every case; files with the same name, such as green.png,
    // are simply rewritten by later cases.
    QTemporaryDir m_dir;
};

// Runs before every test function, so each one starts with a usable temporary folder.
void tst_HistoryPainting::init() { QVERIFY(m_dir.isValid()); }

void tst_HistoryPainting::generatedStrips()
{
    QHistoryDelegate delegate;
    delegate.setSelectedBackgroundColor(kSelected);
    QHistoryDelegateInfo info = squareLook();
    info.itemRadius = 10;
    info.coverRadius = 8;
    delegate.setDelegateInfo(info);

    // The caller owns the returned image. The row strip is four 200-pixel cells, in the order
    // normal, hover, selected, normal. Each cell is sampled at its centre (+100), at its
    // transparent corner (+0) and at the first straight top pixel (+20).
    std::unique_ptr<QImage> row(delegate.createRoundImage(false));
    QCOMPARE(row->size(), QSize(800, 60));
    const QColor cells[4] = {kNormal, kHover, kSelected, kNormal};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(at(*row, i * 200 + 100, 30), cells[i]);
        QCOMPARE(at(*row, i * 200, 0).alpha(), 0);        // rounded off with radius 20 pixels
        QCOMPARE(at(*row, i * 200 + 20, 0), cells[i]);    // the straight edge after the rounding
    }

    // The cover frame is the reverse of the row strip. Four 80-pixel cells are opaque in the state
    // colour outside the rounding and transparent in the middle, where the cover shows through.
    std::unique_ptr<QImage> cover(delegate.createRoundImage(true));
    QCOMPARE(cover->size(), QSize(320, 80));
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(at(*cover, i * 80, 0), cells[i]);         // the corner outside the rounding
        QCOMPARE(at(*cover, i * 80 + 79, 79), cells[i]);
        QCOMPARE(at(*cover, i * 80 + 40, 40).alpha(), 0);  // the cover shows through
        QCOMPARE(at(*cover, i * 80 + 40, 0).alpha(), 0);
    }
}

void tst_HistoryPainting::stripFileSlicedByState()
{
    // 201-pixel cells and two spare columns that no state reaches.
    QImage strip(806, 60, QImage::Format_ARGB32);
    // The magenta fill shows only in columns 804 and 805, since 806 / 4 leaves a slice width of
    // 201 with 2 pixels over.
    strip.fill(Qt::magenta);
    const QColor cells[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    QPainter painter(&strip);
    for (int i = 0; i < 4; ++i)
        painter.fillRect(i * 201, 0, 201, 60, cells[i]);
    painter.end();
    const QString path = m_dir.filePath("strip.png");
    QVERIFY(strip.save(path));

    Table table;
    table.add({"Title=a"});
    QHistoryDelegate delegate;
    QHistoryDelegateInfo info = squareLook();
    info.itemImagePath = path;
    info.coverImagePath = m_dir.filePath("missing.png");
    delegate.setDelegateInfo(info);

    const QModelIndex index = table.model.index(0, 1);
    QStyleOptionViewItem option;
    // The test expects a 201 x 60 slice in the normal state, taken from the first (red) cell,
    // filling from x 0 to x 200.
    QImage normal = delegate.getCurImageBg(option, index, false);
    QCOMPARE(normal.size(), QSize(201, 60));
    QCOMPARE(at(normal, 0, 0), QColor(Qt::red));
    QCOMPARE(at(normal, 200, 59), QColor(Qt::red));

    // The hover row matches the index's row 0, so the second (green) slice is chosen. Adding
    // State_Selected then picks the third (blue) slice, so selection wins over hover. The yellow
    // fourth slice is reached by no state here.
    delegate.setHoverRow(0);
    QCOMPARE(at(delegate.getCurImageBg(option, index, false), 200, 0), QColor(Qt::green));
    option.state |= QStyle::State_Selected;
    const QImage selected = delegate.getCurImageBg(option, index, false);
    QCOMPARE(at(selected, 0, 0), QColor(Qt::blue));
    QCOMPARE(at(selected, 200, 0), QColor(Qt::blue));
    // The missing frame file falls back to the generated frame.
    QCOMPARE(delegate.getCurImageBg(option, index, true).size(), QSize(80, 80));

    // Without a record set there are no strips at all.
    QHistoryDelegate fresh;
    QVERIFY(fresh.getCurImageBg(option, index, false).isNull());
    QVERIFY(fresh.getCurImageBg(option, index, true).isNull());
    // Even without any delegate info, the text colour is expected to be opaque white.
    QCOMPARE(fresh.getCurTextCol(option, index), QColor(255, 255, 255, 255));
}

void tst_HistoryPainting::cardGeometryByColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("lastColumn");
    QTest::addColumn<QRect>("card");
    QTest::addColumn<int>("lineLeft");
    QTest::addColumn<int>("lineRight");

    // Cell (10, 5) to (109, 64); card insets left 4 (column 0), top 3, right 6 (last), bottom 5.
    QTest::newRow("first column") << 0 << 6 << QRect(QPoint(14, 8), QPoint(109, 59)) << 16 << 109;
    // Line ends: in the first column the line starts 2 pixels in, at 14 + 2 = 16. In the last
    // column it stops 3 pixels short, at 103 - 3 = 100. Middle columns draw it across the whole
    // card, from 10 to 109.
    QTest::newRow("middle column") << 3 << 6 << QRect(QPoint(10, 8), QPoint(109, 59)) << 10 << 109;
    QTest::newRow("last column") << 6 << 6 << QRect(QPoint(10, 8), QPoint(103, 59)) << 10 << 100;
    // Column 0 is both first and last here, yet only the left inset is expected: the card's right
    // edge stays at 109.
    QTest::newRow("one-column card is column 0") << 0 << 0 << QRect(QPoint(14, 8), QPoint(109, 59)) << 16 << 109;
}

void tst_HistoryPainting::cardGeometryByColumn()
{
    QFETCH(int, column);
    QFETCH(int, lastColumn);
    QFETCH(QRect, card);
    QFETCH(int, lineLeft);
    QFETCH(int, lineRight);
    Table table;
    table.add({"Title=a"});
    QHistoryDelegate delegate;
    QHistoryDelegateInfo info = squareLook();
    info.lastColumn = lastColumn;
    // Column 99 never occurs, so no cell is treated as the cover and only the card is painted.
    info.coverColumn = 99;
    delegate.setDelegateInfo(info);

    const QRect cell(10, 5, 100, 60);
    QImage image = canvas(QSize(130, 80));
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = cell;
    // paintItemBg returns the card rectangle it filled, which the data rows give in advance.
    const QRect returned = delegate.paintItemBg(&painter, option, table.model.index(0, column));
    painter.end();
    QCOMPARE(returned, card);

    // Outside the card, inside the cell: the base colour; the cell's outside untouched.
    QCOMPARE(at(image, card.center().x(), cell.top()), kBase);
    // The cell's top and bottom rows (y 5 and y 64) are inside the cell but outside the card's top
    // and bottom insets.
    QCOMPARE(at(image, card.center().x(), cell.bottom()), kBase);
    QCOMPARE(at(image, 9, 30), kCanvas);
    if (card.left() > cell.left())
        QCOMPARE(at(image, cell.left() + 1, 30), kBase);
    if (card.right() < cell.right())
        QCOMPARE(at(image, cell.right() - 1, 30), kBase);
    // The card, and the 2-pixel line at its bottom.
    QCOMPARE(at(image, card.center().x(), 30), kNormal);
    QCOMPARE(at(image, card.center().x(), card.bottom() - 2), kNormal);
    // The normal line is 2 pixels thick, from lineMargins' bottom value, so it fills card rows
    // bottom - 1 and bottom.
    QCOMPARE(at(image, card.center().x(), card.bottom() - 1), kLine);
    QCOMPARE(at(image, card.center().x(), card.bottom()), kLine);
    QCOMPARE(at(image, lineLeft, card.bottom()), kLine);
    QCOMPARE(at(image, lineRight, card.bottom()), kLine);
    if (lineLeft > card.left())
        QCOMPARE(at(image, lineLeft - 1, card.bottom()), kNormal);
    if (lineRight < card.right())
        QCOMPARE(at(image, lineRight + 1, card.bottom()), kNormal);
}

void tst_HistoryPainting::stateColoursAndLines_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<QColor>("card");
    QTest::addColumn<int>("thickness");
    QTest::addColumn<QColor>("line");

    // Thickness follows the bottom margin of each state's line margins. With selected at 0 the
    // checking loop does nothing, and the card colour reaches the card's last row.
    QTest::newRow("normal") << false << false << kNormal << 2 << kLine;
    QTest::newRow("hovered") << false << true << kHover << 3 << kHoverLine;
    QTest::newRow("selected") << true << false << kSelected << 0 << kSelectedLine;
    QTest::newRow("selected wins over hovered") << true << true << kSelected << 0 << kSelectedLine;
}

void tst_HistoryPainting::stateColoursAndLines()
{
    QFETCH(bool, selected);
    QFETCH(bool, hovered);
    QFETCH(QColor, card);
    QFETCH(int, thickness);
    QFETCH(QColor, line);
    Table table;
    table.add({"Title=a"});
    table.add({"Title=b"});
    QHistoryDelegate delegate;
    delegate.setSelectedBackgroundColor(kSelected);
    QHistoryDelegateInfo info = squareLook();
    info.coverColumn = 99;
    delegate.setDelegateInfo(info);
    // The painted row is 1; hovering row 0 instead leaves the painted row in its normal state.
    delegate.setHoverRow(hovered ? 1 : 0);

    // Column 3 is a middle column, so only the top 3 and bottom 5 insets apply. The card is
    // therefore x 0 to 99 and y 3 to 54.
    const QImage image = paintCell(delegate, table.model.index(1, 3), QRect(0, 0, 100, 60), QSize(100, 60),
                                   selected ? QStyle::State_Selected : QStyle::State_None);
    // The card's last row: 60 - 1 - 5 = 54.
    const int bottom = 60 - 1 - 5;
    QCOMPARE(at(image, 50, 30), card);
    QCOMPARE(at(image, 50, bottom - thickness), card);
    for (int y = bottom - thickness + 1; y <= bottom; ++y)
        QCOMPARE(at(image, 50, y), line);
}

void tst_HistoryPainting::roundedEndsOnlyAtTheCardEnds()
{
    Table table;
    table.add({"Title=a"});
    QHistoryDelegate delegate;
    QHistoryDelegateInfo info = squareLook();
    // With zero margins the card fills the whole cell, so any corner pixel shows the base colour
    // only where the radius-10 rounding cut it away.
    info.itemMargins = QMargins(0, 0, 0, 0);
    info.lineMargins = QMargins();
    info.itemRadius = 10;
    info.coverColumn = 99;
    delegate.setDelegateInfo(info);

    const QRect cell(0, 0, 100, 60);
    const QImage first = paintCell(delegate, table.model.index(0, 0), cell, QSize(100, 60));
    const QImage middle = paintCell(delegate, table.model.index(0, 3), cell, QSize(100, 60));
    const QImage last = paintCell(delegate, table.model.index(0, 6), cell, QSize(100, 60));
    // A rounded corner lets the base colour through; a straight one is the card's.
    QCOMPARE(at(first, 0, 0), kBase);
    QCOMPARE(at(first, 0, 59), kBase);
    QCOMPARE(at(first, 99, 0), kNormal);
    QCOMPARE(at(middle, 0, 0), kNormal);
    QCOMPARE(at(middle, 99, 59), kNormal);
    QCOMPARE(at(last, 99, 0), kBase);
    QCOMPARE(at(last, 99, 59), kBase);
    QCOMPARE(at(last, 0, 0), kNormal);
    for (const QImage* image : {&first, &middle, &last})
        QCOMPARE(at(*image, 50, 30), kNormal);
}

void tst_HistoryPainting::coverModes_data()
{
    // Modes as these rows use them: 0 stretches, 1 fits with black bars, 2 crops to fill, and any
    // other value, such as 7, stretches.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("cell");
    // Sampled points of the cover rectangle, relative to its top-left corner, with their band
    // (0 to 3 from the left) or -1 for the black of the fit mode.
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QList<int>>("bands");

    // 200 x 100 pixels in a 40 x 30 cover: 40 x 20 at (0, 5) with black above and below.
    QTest::newRow("fit wide picture") << 1 << QSize(200, 100) << QSize(50, 40)
                                      << QList<QPoint>{{20, 1}, {20, 28}, {2, 15}, {37, 15}, {12, 5}, {27, 24}}
                                      << QList<int>{-1, -1, 0, 3, 1, 2};
    // 100 x 100 pixels in a 40 x 20 cover: 20 x 20 centred with black bars left and right.
    QTest::newRow("fit square picture") << 1 << QSize(100, 100) << QSize(50, 30)
                                        << QList<QPoint>{{2, 10}, {37, 10}, {11, 10}, {28, 10}}
                                        << QList<int>{-1, -1, 0, 3};
    // 200 x 100 pixels in a 30 x 30 cover: the middle 50 of 100 logical columns fill it.
    QTest::newRow("crop wide picture") << 2 << QSize(200, 100) << QSize(40, 40)
                                       << QList<QPoint>{{1, 15}, {13, 15}, {16, 15}, {28, 15}}
                                       << QList<int>{1, 1, 2, 2};
    // In a 40-pixel-wide cover each band is 10 pixels wide, so x 1, 12, 27 and 38 fall in bands 0,
    // 1, 2 and 3.
    QTest::newRow("stretch") << 0 << QSize(200, 100) << QSize(50, 40)
                             << QList<QPoint>{{1, 1}, {38, 28}, {12, 15}, {27, 15}} << QList<int>{0, 3, 1, 2};
    QTest::newRow("unknown mode stretches") << 7 << QSize(200, 100) << QSize(50, 40)
                                            << QList<QPoint>{{1, 1}, {38, 28}} << QList<int>{0, 3};
}

void tst_HistoryPainting::coverModes()
{
    QFETCH(int, mode);
    QFETCH(QSize, picture);
    QFETCH(QSize, cell);
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<int>, bands);
    const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    Table table;
    table.add({"CoverPath=" + bandPicture(m_dir.filePath("bands.png"), picture.width(), picture.height(), colours)});
    QHistoryDelegate delegate;
    QHistoryDelegateInfo info = squareLook();
    info.itemMargins = QMargins();
    info.lineMargins = QMargins();
    // Item and line margins are zeroed, yet the expected cover still sits 5 pixels inside the cell
    // on every side. For example, a 50 x 40 cell gives a cover from (5, 5) to (44, 34), which is
    // 40 x 30.
    info.coverDrawMode = mode;
    delegate.setDelegateInfo(info);

    QImage image = canvas(cell);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), cell);
    // paintCover returns the rectangle the cover occupies, which every sampled point is measured
    // from.
    const QRect cover = delegate.paintCover(&painter, option, table.model.index(0, 0));
    painter.end();
    QCOMPARE(cover, QRect(QPoint(5, 5), QPoint(cell.width() - 6, cell.height() - 6)));
    for (int i = 0; i < points.size(); ++i) {
        const QPoint p = cover.topLeft() + points.at(i);
        // A band index of -1 stands for the black bars of the fit mode.
        const QColor expected = bands.at(i) < 0 ? QColor(Qt::black) : colours.at(bands.at(i));
        QVERIFY2(at(image, p.x(), p.y()) == expected,
                 qPrintable(QString("point %1,%2 is %3").arg(p.x()).arg(p.y()).arg(at(image, p.x(), p.y()).name())));
    }
}

void tst_HistoryPainting::coverFrameRoundsCorners()
{
    Table table;
    table.add({"CoverPath=" + bandPicture(m_dir.filePath("green.png"), 80, 80, {Qt::green})});
    QHistoryDelegate delegate;
    QHistoryDelegateInfo info = squareLook();
    info.itemMargins = QMargins();
    info.lineMargins = QMargins();
    info.coverRadius = 8;
    delegate.setDelegateInfo(info);
    // paintCell goes through paint, so column 0 gets both the card and the cover. That is why the
    // rounded-off cover corners show kNormal, not the canvas.
    const QImage image = paintCell(delegate, table.model.index(0, 0), QRect(0, 0, 50, 50), QSize(50, 50));
    // The cover runs from 5 to 44; its corners take the card's colour.
    QCOMPARE(at(image, 5, 5), kNormal);
    QCOMPARE(at(image, 44, 44), kNormal);
    QCOMPARE(at(image, 25, 25), QColor(Qt::green));
    QCOMPARE(at(image, 25, 5), QColor(Qt::green));
}

void tst_HistoryPainting::freshPainterStretchesCoverInDefaultInsets()
{
    Table table;
    table.add({"CoverPath=" + bandPicture(m_dir.filePath("green.png"), 80, 80, {Qt::green})});
    QHistoryDelegate delegate;
    QImage image = canvas(QSize(60, 50));
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 60, 50);
    // With no delegate info set, the card is expected to fill the whole cell with no insets.
    QCOMPARE(delegate.paintItemBg(&painter, option, table.model.index(0, 2)), option.rect);
    const QRect cover = delegate.paintCover(&painter, option, table.model.index(0, 0));
    painter.end();
    // The default cover inset is 5 on each side: 60 x 50 becomes (5, 5) to (54, 44). The stretched
    // green reaches both corners but not the pixels just outside them.
    QCOMPARE(cover, QRect(QPoint(5, 5), QPoint(54, 44)));
    QCOMPARE(at(image, 5, 5), QColor(Qt::green));
    QCOMPARE(at(image, 54, 44), QColor(Qt::green));
    QVERIFY(at(image, 4, 4) != QColor(Qt::green));
    QVERIFY(at(image, 55, 45) != QColor(Qt::green));
}

void tst_HistoryPainting::coverFollowsItsFile()
{
    const QString cover = bandPicture(m_dir.filePath("own.png"), 80, 80, {Qt::green});
    Table table;
    table.add({"CoverPath=" + cover});
    QHistoryDelegate delegate;
    QHistoryDelegateInfo info = squareLook();
    info.defaultCoverPath = bandPicture(m_dir.filePath("default.png"), 80, 80, {Qt::blue});
    delegate.setDelegateInfo(info);
    const QRect cell(0, 0, 50, 50);
    // Every call paints a fresh image and samples (25, 25), which lies inside the cover's 5 to 44
    // span.
    auto centre = [&] { return at(paintCell(delegate, table.model.index(0, 0), cell, cell.size()), 25, 25); };
    QCOMPARE(centre(), QColor(Qt::green));
    QCOMPARE(centre(), QColor(Qt::green));
    // Another picture of the same size under the same name, written a moment later.
    bandPicture(cover, 80, 80, {Qt::red});
    QFile file(cover);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Moving the modification time 5 seconds ahead makes it differ from the time seen at the
    // earlier paints, even when both writes fall within the same second.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(centre(), QColor(Qt::red));
    // Deleted while shown: the next paint shows the default picture.
    QVERIFY(QFile::remove(cover));
    QCOMPARE(centre(), QColor(Qt::blue));
    // Neither loads: nothing is drawn over the card, which shows through.
    info.defaultCoverPath = m_dir.filePath("nothing.png");
    delegate.setDelegateInfo(info);
    // With the record's file deleted and the default missing too, the centre shows the card's
    // normal colour.
    QCOMPARE(centre(), kNormal);
}

void tst_HistoryPainting::columnTexts()
{
    Table table;
    // Durations and times are in microseconds. 3723000000 is 3723 seconds, that is 1 hour, 2
    // minutes and 3 seconds, shown as "01:02:03". The creation time's sub-second part, 123456,
    // does not appear in the text.
    table.add({"Title=Song", "Artist=Band", "Album=Record", "Duration=3723000000", "CreateTime=1700000000123456"});
    table.add({"Duration=0", "CreateTime=1700000039000000"});
    const QStringList first = {"", "Song", "Band", "Record", "01:02:03", "2023-11-14 22:13", ""};
    for (int column = 0; column < 7; ++column) {
        // Columns 0 and 6, whose headers are empty, are expected to return an invalid QVariant
        // rather than an empty string.
        const QVariant value = table.model.index(0, column).data();
        if (first.at(column).isEmpty())
            QVERIFY2(!value.isValid(), qPrintable(QString::number(column)));
        else
            QCOMPARE(value.toString(), first.at(column));
    }
    // A record with no Title key shows an empty title, and Duration=0 still formats as "00:00:00".
    QCOMPARE(table.model.index(1, 1).data().toString(), QString());
    QCOMPARE(table.model.index(1, 4).data().toString(), QString("00:00:00"));
    // Saved within the same minute: the same text.
    QCOMPARE(table.model.index(1, 5).data().toString(), QString("2023-11-14 22:13"));

    const QFont font = table.model.index(0, 1).data(Qt::FontRole).value<QFont>();
    QCOMPARE(font.pixelSize(), 13);
    QCOMPARE(font.family(), QString("helvetica neue"));
    QCOMPARE(table.model.index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 255));
    QVERIFY(!table.model.index(0, 0).data(Qt::CheckStateRole).isValid());
    // chunkFromIndex is expected to return the underlying record from any column of the row,
    // including the empty last one.
    QCOMPARE(QBaseDetailsModel::chunkFromIndex(table.model.index(0, 6)), table.rows.front());
}

void tst_HistoryPainting::textDrawnWhiteAndElidedInTheMiddle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QMargins>("card");
    QTest::newRow("short") << "Song" << QMargins(0, 0, 0, 0);
    QTest::newRow("long") << "The very long title of a recording that never ends - live at the arena (remastered)"
                          << QMargins(0, 0, 0, 0);
    // Top 2 and bottom 8 give a card inset of 10 in total, which shrinks the text rectangle's
    // height.
    QTest::newRow("inset card") << "Song" << QMargins(0, 2, 0, 8);
}

// The painted cell equals the text drawn by hand where the row painter says it goes.
void tst_HistoryPainting::textDrawnWhiteAndElidedInTheMiddle()
{
    QFETCH(QString, title);
    QFETCH(QMargins, card);
    Table table;
    table.add({"Title=" + title});
    QCaptureHistoryDelegate delegate;
    QHistoryDelegateInfo info;
    info.baseColor = kBase;
    // The card's normal colour matches the base colour, so any difference between the two images
    // can come only from the text.
    info.normalColor = kBase;
    info.itemMargins = card;
    info.lastColumn = 6;
    delegate.setDelegateInfo(info);
    const QRect cell(0, 0, 160, 50);
    const QImage painted = paintCell(delegate, table.model.index(0, 1), cell, cell.size());

    QFont font(QStringLiteral("helvetica neue"));
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    // The text starts 5 pixels in and loses the card's top and bottom margins from its height,
    // keeping its top at 0. For the inset card, 160 x 50 becomes x 5 to 159 and y 0 to 39.
    const QRect textRect = cell.adjusted(5, 0, 0, -(card.top() + card.bottom()));
    QString shown = title;
    // The text rectangle is 155 wide, so the text is elided to 150 pixels whenever its advance
    // reaches 150. Middle eliding inserts U+2026 and keeps the title's first and last three
    // characters.
    if (metrics.horizontalAdvance(title) >= textRect.width() - 5) {
        shown = metrics.elidedText(title, Qt::ElideMiddle, textRect.width() - 5);
        QVERIFY(shown.contains(QChar(0x2026)));
        QVERIFY(shown.startsWith(title.left(3)) && shown.endsWith(title.right(3)));
    }
    QImage expected = canvas(cell.size());
    QPainter painter(&expected);
    painter.fillRect(cell, kBase);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter.end();
    // Comparing whole images fails on any difference in font, colour, position or eliding.
    QCOMPARE(painted, expected);
}

void tst_HistoryPainting::filters_data()
{
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("unknown");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("shown");

    // Records: "a live" (Band, X, Player), "b live" (Browser), "c" (Band, Player), "d live"
    // (Browser) and "e" (Player Plus). The search matches any column, ignoring case.
    QTest::newRow("no filter") << "" << "" << false << "" << QStringList{"a live", "b live", "c", "d live", "e"};
    QTest::newRow("search only") << "" << "" << false << "LIVE" << QStringList{"a live", "b live", "d live"};
    QTest::newRow("category value") << "Category" << "Player" << false << "" << QStringList{"a live", "c"};
    // One application's name begins the other's: each shows only its own rows.
    QTest::newRow("category named by another's beginning") << "Category" << "Player Plus" << false << ""
                                                          << QStringList{"e"};
    QTest::newRow("category any value") << "Category" << "" << false << "" << QStringList{"a live", "b live", "c", "d live", "e"};
    // unknown=true keeps the records without the key, whatever the second value is. Artist is
    // missing only on b, d and e, and the search "live" then leaves b and d.
    QTest::newRow("unknown artist with search") << "Artist" << "" << true << "live" << QStringList{"b live", "d live"};
    // Category and value matching is exact and case-sensitive, even though the proxy's search
    // ignores case.
    QTest::newRow("artist differs in case") << "Artist" << "band" << false << "" << QStringList{};
    QTest::newRow("artist exact") << "Artist" << "Band" << false << "" << QStringList{"a live", "c"};
    QTest::newRow("unknown album") << "Album" << "ignored" << true << "" << QStringList{"b live", "c", "d live", "e"};
    QTest::newRow("key the record does not know") << "Nothing" << "" << true << "" << QStringList{"a live", "b live", "c", "d live", "e"};
}

void tst_HistoryPainting::filters()
{
    QFETCH(QString, primary);
    QFETCH(QString, second);
    QFETCH(bool, unknown);
    QFETCH(QString, search);
    Table table;
    table.add({"Title=a live", "Artist=Band", "Album=X", "Category=Player"});
    table.add({"Title=b live", "Category=Browser"});
    table.add({"Title=c", "Artist=Band", "Category=Player"});
    table.add({"Title=d live", "Category=Browser"});
    table.add({"Title=e", "Category=Player Plus"});
    QACHistorySortModel proxy;
    proxy.setSourceModel(&table.model);
    // Column -1 makes the search look in every column, and case insensitivity lets "LIVE" match
    // "live".
    proxy.setFilterKeyColumn(-1);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy.setPrimaryFilter(primary);
    proxy.setSecondFilter(second, unknown);
    // The primary and second filters take effect only when the source model refreshes, so the
    // refresh must come after they are set.
    table.model.refresh();
    proxy.setCustomFilterFixedString(search);
    QStringList shown;
    for (int row = 0; row < proxy.rowCount(); ++row)
        shown << proxy.index(row, 1).data().toString();
    QTEST(shown, "shown");
}

void tst_HistoryPainting::filtersWaitForTheNextFiltering()
{
    Table table;
    table.add({"Title=a", "Category=Player"});
    table.add({"Title=b", "Category=Browser"});
    QACHistorySortModel proxy;
    proxy.setSourceModel(&table.model);
    QCOMPARE(proxy.rowCount(), 2);
    proxy.setPrimaryFilter("Category");
    proxy.setSecondFilter("Browser", false);
    // Setting the filters alone leaves both rows visible; the refresh below is what applies them.
    QCOMPARE(proxy.rowCount(), 2);
    table.model.refresh();
    QCOMPARE(proxy.rowCount(), 1);
    QCOMPARE(proxy.index(0, 1).data().toString(), QString("b"));
}

void tst_HistoryPainting::categoryFiltersAgainOnlyWhenTheRowsChange_data()
{
    // Each list is key, value and an unknown flag, where any non-empty third entry means true.
    // filtered says whether a layoutChanged pass is expected.
    QTest::addColumn<QStringList>("from"); // key, value, "unknown" or ""
    QTest::addColumn<QStringList>("to");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<QStringList>("shown");
    const QStringList all{"a", "b", "c", "d"};
    // Rows: a (Artist Band, Music), b (Artist Other, Album Band, Music), c (Artist Band, Music
    // Player) and d (Browser, with no artist or album).
    QTest::newRow("a category without a value keeps all") << QStringList{"", "", ""}
                                                           << QStringList{"Artist", "", ""} << false << all;
    QTest::newRow("another category without a value") << QStringList{"Artist", "", ""}
                                                      << QStringList{"Album", "", ""} << false << all;
    QTest::newRow("a value") << QStringList{"Artist", "", ""} << QStringList{"Artist", "Band", ""} << true
                             << QStringList{"a", "c"};
    // The expected passes follow whether the visible rows change: keeping the same rows emits
    // nothing, while changing them, as in "back to all", emits a pass.
    QTest::newRow("the same value again") << QStringList{"Artist", "Band", ""} << QStringList{"Artist", "Band", ""}
                                          << false << QStringList{"a", "c"};
    QTest::newRow("the same value of another key") << QStringList{"Artist", "Band", ""}
                                                   << QStringList{"Album", "Band", ""} << true << QStringList{"b"};
    QTest::newRow("unknown") << QStringList{"Artist", "Band", ""} << QStringList{"Artist", "", "unknown"} << true
                             << QStringList{"d"};
    QTest::newRow("back to all") << QStringList{"Artist", "", "unknown"} << QStringList{"", "", ""} << true << all;
    // One application's name begins the other's.
    QTest::newRow("a name that begins another") << QStringList{"", "", ""} << QStringList{"Category", "Music", ""}
                                                << true << QStringList{"a", "b"};
    QTest::newRow("the longer name") << QStringList{"Category", "Music", ""}
                                     << QStringList{"Category", "Music Player", ""} << true << QStringList{"c"};
}

void tst_HistoryPainting::categoryFiltersAgainOnlyWhenTheRowsChange()
{
    QFETCH(QStringList, from);
    QFETCH(QStringList, to);
    Table table;
    table.add({"Title=a", "Artist=Band", "Category=Music"});
    table.add({"Title=b", "Artist=Other", "Album=Band", "Category=Music"});
    table.add({"Title=c", "Artist=Band", "Category=Music Player"});
    table.add({"Title=d", "Category=Browser"});
    QACHistorySortModel proxy;
    proxy.setSourceModel(&table.model);
    proxy.setCategoryFilter(from.at(0), from.at(1), !from.at(2).isEmpty());
    // The spies are made after the first filter is set, so they count only the change under test.
    // Filtering must show up as layoutChanged and never as a model reset.
    QSignalSpy passes(&proxy, &QAbstractItemModel::layoutChanged);
    QSignalSpy reset(&proxy, &QAbstractItemModel::modelReset);
    proxy.setCategoryFilter(to.at(0), to.at(1), !to.at(2).isEmpty());
    QFETCH(bool, filtered);
    QCOMPARE(passes.count() > 0, filtered);
    QCOMPARE(reset.count(), 0);
    QStringList shown;
    for (int row = 0; row < proxy.rowCount(); ++row)
        shown << proxy.index(row, 1).data().toString();
    QTEST(shown, "shown");
}

// A text set while the rows' keys are still being made waits for them, with the rows as they
// were; a newer text takes its place, and the rows are filtered once, by the latest.
void tst_HistoryPainting::searchWaitsForItsKeysAndTakesTheLatest()
{
    Table table;
    for (int i = 0; i < 3000; ++i)
        table.rows.push_back(new QHistoryChunk);
    for (int i = 0; i < 3000; ++i)
        static_cast<QHistoryChunk*>(table.rows[size_t(i)])->SetValue("Title", QNodeValue(QString("song %1").arg(i)));
    table.model.setDatas(&table.rows);
    QACHistorySortModel proxy;
    proxy.setSourceModel(&table.model);
    QCOMPARE(proxy.rowCount(), 3000);
    // Right after the model is attached, the search keys are not yet ready; they become ready only
    // later, while QTRY_VERIFY spins the event loop.
    QVERIFY(!proxy.searchKeysReady());
    QSignalSpy filtered(&proxy, &QAbstractItemModel::layoutChanged);
    proxy.setSearchText("1");
    proxy.setSearchText("SONG 12");
    // Both texts are held back: the applied text stays empty and no rows are hidden. "1" is
    // replaced by "SONG 12" before it is ever used.
    QCOMPARE(proxy.searchText(), QString());
    QCOMPARE(proxy.rowCount(), 3000);
    QTRY_VERIFY(proxy.searchKeysReady());
    QTRY_COMPARE(proxy.searchText(), QString("SONG 12"));
    // Exactly one layoutChanged is expected, for "SONG 12", which matches "song 12" despite the
    // different case.
    QCOMPARE(filtered.count(), 1);
    // "song 12", "song 120" to "song 129", "song 1200" to "song 1299".
    QCOMPARE(proxy.rowCount(), 111);
    // With the keys made, a text is applied at once; clearing never waits.
    proxy.setSearchText("song 1299");
    QCOMPARE(proxy.rowCount(), 1);
    proxy.setSearchText(QString());
    QCOMPARE(proxy.rowCount(), 3000);
}

void tst_HistoryPainting::searchesInTurnMatchEachAlone_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("typed on") << QStringList{"a", "an", "ann", "anne"};
    QTest::newRow("typed back") << QStringList{"anne", "ann", "an", "a", ""};
    QTest::newRow("neither longer nor shorter") << QStringList{"an", "nn", "ne", "e"};
    QTest::newRow("cleared between") << QStringList{"ann", "", "anne", "", "a"};
    QTest::newRow("back and on") << QStringList{"live", "liv", "live", "lives", "liv"};
}

// Each text, after any before it, shows what it shows on its own; rows that arrive between two
// searches are matched too.
void tst_HistoryPainting::searchesInTurnMatchEachAlone()
{
    QFETCH(QStringList, texts);
    // The first six titles are loaded at the start and the last three are added one per search
    // step. Mixed case and overlapping substrings test case-insensitive containment.
    const QStringList titles{"Anne live", "ann", "Joanne", "an", "lives", "Live", "nne", "e", "ANNE"};
    Table table;
    for (const QString& title : titles.mid(0, 6))
        table.add({"Title=" + title});
    QACHistorySortModel proxy;
    proxy.setSourceModel(&table.model);
    // Searching starts only after the keys are ready, so each text should apply without being held
    // back.
    QTRY_VERIFY(proxy.searchKeysReady());
    int added = 6;
    for (const QString& text : texts) {
        proxy.setSearchText(text);
        QTRY_COMPARE(proxy.searchText(), text);
        QStringList expected;
        // The expected list is worked out independently, by case-insensitive containment over the
        // titles loaded so far. Comparing it in order also requires the proxy to keep the source
        // order.
        for (int i = 0; i < added; ++i) {
            if (titles.at(i).contains(text, Qt::CaseInsensitive))
                expected << titles.at(i);
        }
        QStringList shown;
        for (int row = 0; row < proxy.rowCount(); ++row)
            shown << proxy.index(row, 1).data().toString();
        QCOMPARE(shown, expected);
        if (added < titles.size()) {
            auto* record = new QHistoryChunk;
            record->SetValue("Title", QNodeValue(titles.at(added++)));
            table.rows.push_back(record);
            // This tells the model that one row was appended at the end, and the next text in the
            // loop must match that new row too.
            table.model.insertRefeshLastRow();
        }
    }
}

QTEST_MAIN(tst_HistoryPainting)
#include "tst_HistoryPainting.moc"
