/*
 * Checks the sortable header by rendering every section into an offscreen image and classifying
 * pixels by colour. PaintableHead calls paintSection for each section in turn, and inkAt and
 * arrowBox read the result back. The arrow picture built in initTestCase is red on top and blue
 * below, so a pixel's ink tells an up arrow from a mirrored down arrow. init gives each test a
 * fresh three-column model and a 450 by 30 header of 150-pixel sections, sorted ascending on
 * column 0, and cleanup deletes both. hover sends Enter and then a mouse move, which brings up the
 * tip arrows.
 */
#include "history/QSortHeadView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The fill of the background image, so a section with no text and no arrow paints exactly this
// colour; inkAt classifies it as Other.
const QColor kBackground(30, 30, 30);
// Shared by the header's height and the background image's height, so the background covers each
// section exactly.
const int kHeight = 30;

// A header whose sections can be painted one by one into an image.
class PaintableHead : public QSortHeadView
{
public:
    using QSortHeadView::QSortHeadView;

    // The header is horizontal, so a section spans the full height. With 150-pixel sections and no
    // scrolling, section 1 is QRect(150, 0, 150, 30).
    QRect sectionRect(int section) const
    {
        return QRect(sectionViewportPosition(section), 0, sectionSize(section), height());
    }
    QImage paintAll() const
    {
        // Premultiplied ARGB is also the format of the expected image in
        // titleElidedInItsRectangle, so QCOMPARE can match the two pixel for pixel.
        QImage image(width(), height(), QImage::Format_ARGB32_Premultiplied);
        // Black is Other to inkAt (no red, no blue), so pixels a section leaves unpainted never
        // count as arrow.
        image.fill(Qt::black);
        QPainter painter(&image);
        for (int section = 0; section < count(); ++section) {
            // Saving and restoring keeps one section's pen, brush or clip from leaking into the
            // next section's painting.
            painter.save();
            paintSection(&painter, sectionRect(section), section);
            painter.restore();
        }
        return image;
    }
};

// Up is the red top of the arrow picture and Down its blue bottom; Other is everything else,
// including text, background and black.
enum class Ink { Other, Up, Down };

// The arrow picture is red in its top half and blue in its bottom half, so the mirrored
// down arrow is blue on top.
Ink inkAt(const QImage& image, int x, int y)
{
    // Reads the colour in 8-bit channels; antialiased edges blend into the background, hence
    // thresholds rather than exact colours.
    const QColor c = image.pixelColor(x, y);
    // White text and light blends have high green and are rejected first, so a white glyph never
    // passes for either arrow.
    if (c.green() > 80)
        return Ink::Other;
    // Pure red (255, 0, 0) gives Up; the grey background (30, 30, 30) fails both tests and falls
    // through to Other.
    if (c.red() > 150 && c.blue() < 100)
        return Ink::Up;
    if (c.blue() > 150 && c.red() < 100)
        return Ink::Down;
    return Ink::Other;
}

// The bounding box of the arrow pixels inside an area.
QRect arrowBox(const QImage& image, const QRect& area)
{
    // Starts null; a union with a null rect yields the other rect, so the box stays null exactly
    // when no arrow pixel is found, which the tests check with isNull.
    QRect box;
    // QRect's bottom() and right() are inclusive, so the loops cover every pixel of the area.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (inkAt(image, x, y) != Ink::Other)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class tst_QSortHeadView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void titleElidedInItsRectangle_data();
    void titleElidedInItsRectangle();
    void arrowFollowsTheTitle_data();
    void arrowFollowsTheTitle();
    void tipOverAnotherSortableColumn_data();
    void tipOverAnotherSortableColumn();
    void noTipWhereItMustNotShow();
    void unsortableColumnDoesNotSort();
    void noArrowImageNoArrows();

private:
    // Helper that puts the pointer over column x at height 10, inside the 30-pixel header.
    void hover(int x);

    // Lives for the whole run, so the image paths in m_arrowPath and m_backgroundPath stay valid
    // for every test; the directory is removed when the object is destroyed.
    QTemporaryDir m_dir;
    QString m_arrowPath;
    QString m_backgroundPath;
    // Rebuilt by init and deleted by cleanup, so no test sees another's labels, sort state or
    // hover.
    QStandardItemModel* m_model = nullptr;
    PaintableHead* m_head = nullptr;
};

void tst_QSortHeadView::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // 14 by 10 pixels; the tests expect the arrow drawn 7 by 5, and two arrows 7 by 10 for the
    // tip.
    QImage arrow(14, 10, QImage::Format_ARGB32);
    arrow.fill(Qt::blue);
    QPainter painter(&arrow);
    // The top five rows become red (Up ink) and the bottom five stay blue (Down ink).
    painter.fillRect(0, 0, 14, 5, Qt::red);
    painter.end();
    m_arrowPath = m_dir.filePath("arrow.png");
    QVERIFY(arrow.save(m_arrowPath));
    // Only 20 pixels wide, yet each 150-pixel section is expected to be uniformly kBackground, so
    // the header must fill the section's width with it.
    QImage background(20, kHeight, QImage::Format_ARGB32);
    background.fill(kBackground);
    m_backgroundPath = m_dir.filePath("head.png");
    QVERIFY(background.save(m_backgroundPath));
}

void tst_QSortHeadView::init()
{
    m_model = new QStandardItemModel(0, 3);
    m_model->setHorizontalHeaderLabels({"Title", "Artist", "Album"});
    m_head = new PaintableHead(Qt::Horizontal);
    m_head->setModel(m_model);
    // A fixed family and pixel size make QFontMetrics(m_head->font()) in the tests measure titles
    // the same way the header lays them out.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    m_head->setFont(font);
    // Both setters report whether the image loaded; noArrowImageNoArrows relies on a false return
    // for a missing file.
    QVERIFY(m_head->setBackgroundImage(m_backgroundPath));
    QVERIFY(m_head->setOrderFlagsImage(m_arrowPath));
    m_head->setCheckVisable(false);
    // Without this the last section would stretch, and the three sections would no longer be
    // exactly 150 pixels each.
    m_head->setStretchLastSection(false);
    m_head->resize(450, kHeight);
    m_head->resizeSection(0, 150);
    m_head->resizeSection(1, 150);
    m_head->resizeSection(2, 150);
    m_head->setSortIndicatorShown(true);
    // The baseline every test starts from: column 0 carries the sort arrow, ascending.
    m_head->setSortIndicator(0, Qt::AscendingOrder);
    // Needed for the clicks in unsortableColumnDoesNotSort to change the sort indicator.
    m_head->setSectionsClickable(true);
}

void tst_QSortHeadView::cleanup()
{
    // The header is deleted before the model it was given.
    delete m_head;
    delete m_model;
}

void tst_QSortHeadView::hover(int x)
{
    // Enter goes to the header widget itself, while the move goes to its viewport, where the
    // header receives mouse input.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(m_head, &enter);
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_head->viewport(), &move);
}

void tst_QSortHeadView::titleElidedInItsRectangle_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("short") << "Artist";
    // This title's advance is at least the text width of 140, so it must come out elided.
    QTest::newRow("wider than the section") << "A title far too long for one hundred and fifty pixels of header";
}

// The section equals its background with the title drawn by hand, white, left in the
// rectangle inset (2, -3, -8, -6) and cut at the right when it does not fit.
void tst_QSortHeadView::titleElidedInItsRectangle()
{
    QFETCH(QString, title);
    // Only column 1's label changes; column 0 keeps the sort arrow, and copying just section 1
    // keeps that arrow out of the comparison.
    m_model->setHorizontalHeaderLabels({"Title", title, "Album"});
    const QRect section = m_head->sectionRect(1);
    const QImage painted = m_head->paintAll().copy(section);

    // For a 150 by 30 section this gives left 2, top -3, width 140 and height 27, so the text box
    // reaches above the image.
    const QRect textRect = QRect(QPoint(0, 0), section.size()).adjusted(2, -3, -8, -6);
    const QFontMetrics metrics(m_head->font());
    QString shown = title;
    // At >= rather than >, a title exactly 140 pixels wide is also elided.
    if (metrics.horizontalAdvance(title) >= textRect.width())
        shown = metrics.elidedText(title, Qt::ElideRight, textRect.width());
    QImage expected(section.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(kBackground);
    QPainter painter(&expected);
    painter.setFont(m_head->font());
    painter.setPen(Qt::white);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter.end();
    // An exact image match, so any extra pixel, colour shift or different elision point fails.
    QCOMPARE(painted, expected);
}

void tst_QSortHeadView::arrowFollowsTheTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("afterTitle");

    QTest::newRow("ascending") << "Title" << int(Qt::AscendingOrder) << true;
    QTest::newRow("descending") << "Title" << int(Qt::DescendingOrder) << true;
    QTest::newRow("title too wide") << "A title far too long for one hundred and fifty pixels of header"
                                    << int(Qt::AscendingOrder) << false;
}

// Checks where the sort arrow lands: right after the title when it fits, otherwise at the
// section's right edge.
void tst_QSortHeadView::arrowFollowsTheTitle()
{
    QFETCH(QString, title);
    QFETCH(int, order);
    QFETCH(bool, afterTitle);
    m_model->setHorizontalHeaderLabels({title, "Artist", "Album"});
    // The data column holds an int because QTest stores it that way; it is cast back to the enum
    // here.
    m_head->setSortIndicator(0, Qt::SortOrder(order));
    const QRect section = m_head->sectionRect(0);
    const int w = QFontMetrics(m_head->font()).horizontalAdvance(title);

    // The arrow's rectangle runs from x1 + w + 20 to x1 + w + 26 (else the section's own
    // edges), from y1 - 3 to y2 - 6; the arrow sits 3 pixels in from its right.
    const int right = afterTitle ? section.left() + w + 26 : section.right();
    const int top = section.top() - 3;
    // For section 0 (0 to 29 in y), top is -3 and height is 23 - (-3) + 1 = 27.
    const int height = (section.bottom() - 6) - top + 1;
    const int aw = 7;
    const int ah = 5;
    // The wide row gives right = 149, so the box is x 139, y -3 + (27 - 5) / 2 = 8, width 8,
    // height 5. A fitting title shifts x to w + 16.
    const QRect expected(right - 3 - aw, top + (height - ah) / 2, aw + 1, ah);
    const QImage image = m_head->paintAll();
    QCOMPARE(arrowBox(image, section), expected);
    const Ink topInk = order == Qt::AscendingOrder ? Ink::Up : Ink::Down;
    // Ascending shows the picture as drawn, red on top; descending mirrors it, blue on top.
    QCOMPARE(int(inkAt(image, expected.center().x(), expected.top())), int(topInk));
    QCOMPARE(int(inkAt(image, expected.center().x(), expected.bottom())), int(topInk == Ink::Up ? Ink::Down : Ink::Up));
    // Only the sorted column has an arrow.
    QVERIFY(arrowBox(image, m_head->sectionRect(1)).isNull());
}

void tst_QSortHeadView::tipOverAnotherSortableColumn_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("afterTitle");
    QTest::newRow("short title") << "Artist" << true;
    QTest::newRow("title too wide") << "A title far too long for one hundred and fifty pixels of header" << false;
}

void tst_QSortHeadView::tipOverAnotherSortableColumn()
{
    QFETCH(QString, title);
    QFETCH(bool, afterTitle);
    m_model->setHorizontalHeaderLabels({"Title", title, "Album"});
    const QRect section = m_head->sectionRect(1);
    // The header's centre of section 1 is x 224.
    hover(section.center().x());

    const int w = QFontMetrics(m_head->font()).horizontalAdvance(title);
    // With a title that fits, the tip sits 9 pixels past the title's end at 150 + w + 9. A wide
    // title pins it 9 pixels in from the right edge: 299 - 9 = 290.
    const int anchor = afterTitle ? section.left() + w + 9 : section.right() - 9;
    // With a section spanning 0 to 29 this is -3 + 27 / 2 = 10.
    const int middle = (section.top() - 3) + (section.bottom() - section.top() - 2) / 2;
    // Both arrows, 7 x 5 each, the up one directly above the middle, the down one below.
    const QRect expected(anchor - 14 / 4 + 3, middle - 5, 7, 10);
    const QImage image = m_head->paintAll();
    QCOMPARE(arrowBox(image, section), expected);
    const int x = expected.center().x();
    // Row 5 is the up arrow's red top. Row 9 is its blue bottom, and row 10 the mirrored arrow's
    // blue top. Row 14 is the mirrored arrow's red bottom.
    QCOMPARE(int(inkAt(image, x, expected.top())), int(Ink::Up));
    QCOMPARE(int(inkAt(image, x, middle - 1)), int(Ink::Down));
    QCOMPARE(int(inkAt(image, x, middle)), int(Ink::Down));
    QCOMPARE(int(inkAt(image, x, expected.bottom())), int(Ink::Up));
    // Only under the mouse.
    QVERIFY(arrowBox(image, m_head->sectionRect(2)).isNull());
}

void tst_QSortHeadView::noTipWhereItMustNotShow()
{
    const QRect sorted = m_head->sectionRect(0);
    const QImage alone = m_head->paintAll();
    // The box of column 0's sort arrow with no mouse over the header, used as the reference below.
    const QRect arrow = arrowBox(alone, sorted);
    QVERIFY(!arrow.isNull());

    // Over the sorted column: its own arrow only.
    hover(sorted.center().x());
    // An identical box means hovering adds no tip arrow beside the existing sort arrow.
    QCOMPARE(arrowBox(m_head->paintAll(), sorted), arrow);

    // Over a column whose sorting is off: nothing.
    m_head->setSortEnable(2, false);
    hover(m_head->sectionRect(2).center().x());
    QVERIFY(arrowBox(m_head->paintAll(), m_head->sectionRect(2)).isNull());

    // Leaving removes the tip at once.
    hover(m_head->sectionRect(1).center().x());
    QVERIFY(!arrowBox(m_head->paintAll(), m_head->sectionRect(1)).isNull());
    QEvent leave(QEvent::Leave);
    // No repaint or mouse move is needed between the Leave event and the next paint for the tip to
    // vanish.
    QApplication::sendEvent(m_head, &leave);
    QVERIFY(arrowBox(m_head->paintAll(), m_head->sectionRect(1)).isNull());
}

void tst_QSortHeadView::unsortableColumnDoesNotSort()
{
    m_head->setSortEnable(2, false);
    const QPoint point = m_head->sectionRect(2).center();
    hover(point.x());
    // Clicking a column whose sorting is off leaves the indicator on column 0.
    QTest::mouseClick(m_head->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QCOMPARE(m_head->sortIndicatorSection(), 0);

    const QPoint sortable = m_head->sectionRect(1).center();
    hover(sortable.x());
    // Clicking a sortable column moves the indicator, showing the first click failed only because
    // of setSortEnable.
    QTest::mouseClick(m_head->viewport(), Qt::LeftButton, Qt::NoModifier, sortable);
    QCOMPARE(m_head->sortIndicatorSection(), 1);
}

void tst_QSortHeadView::noArrowImageNoArrows()
{
    // A failed load returns false and leaves no arrow picture, so neither column 0's sort arrow
    // nor column 1's tip is drawn anywhere across the header.
    QVERIFY(!m_head->setOrderFlagsImage(m_dir.filePath("none.png")));
    hover(m_head->sectionRect(1).center().x());
    QVERIFY(arrowBox(m_head->paintAll(), QRect(0, 0, m_head->width(), kHeight)).isNull());
}

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(tst_QSortHeadView)
#include "tst_QSortHeadView.moc"
