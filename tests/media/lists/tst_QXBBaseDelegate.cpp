/*
 * Checks QXBBaseDelegate by painting cells into QImage canvases and reading back individual
 * pixels. A Table fixture builds a QBaseDetailsModel over rows the fixture owns. The helpers make
 * solid or banded images, find pixels of a colour, and composite one colour over another. The
 * tests cover the background and cover-mask strips (generated or loaded from files), card frames
 * for each row state, card ends per column, the progress and failure overlays, cover scaling modes
 * and where a cover is read from. They also cover the name editor's characters, geometry and
 * rename signal, and the signal sent when the mouse moves to another row. Files shared by tests
 * are kept in the fixture's temporary directory, which initTestCase fills.
 */
#include "media/lists/QXBBaseChunk.h"
#include "media/lists/QXBBaseDelegate.h"
#include "widgets/StripImages.h"
#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/views/QViewImageRegistry.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using StripImages::near;

namespace {

// Exposes the strips the painter builds.
class ProbeDelegate : public QXBBaseDelegate
{
public:
    using QXBBaseDelegate::m_bgStrip;
    using QXBBaseDelegate::m_coverMaskStrip;
};

// A model over rows that the fixture owns.
struct Table
{
    // The fixture owns these rows and the destructor deletes them, including rows handed to the
    // constructor.
    std::vector<IBaseChunk*> rows;
    // The model is given a pointer to rows, so rows is declared first and built before the model.
    QBaseDetailsModel model;

    Table(int columns, std::vector<IBaseChunk*> made)
        : rows(std::move(made))
    {
        // One header per column, named by its index: 3 columns give "0", "1", "2".
        QStringList headers;
        for (int c = 0; c < columns; ++c)
            headers << QString::number(c);
        model.setHeaderList(headers);
        model.setDatas(&rows);
    }
    Table(int columns, int rowCount)
        : Table(columns, makeRows(rowCount))
    {
    }
    ~Table() { qDeleteAll(rows); }

    static std::vector<IBaseChunk*> makeRows(int count)
    {
        std::vector<IBaseChunk*> made;
        for (int i = 0; i < count; ++i)
            made.push_back(new QXBBaseChunk(false));
        return made;
    }
    // The cast holds only for rows made by makeRows, which are all QXBBaseChunk.
    QXBBaseChunk* row(int i) const { return static_cast<QXBBaseChunk*>(rows[size_t(i)]); }
};

// The option carries only the cell rect and enabled state, plus the selected flag when asked. No
// hover flag is set here, so hover comes only from the delegate's own hover row.
QStyleOptionViewItem optionFor(const QRect& cell, bool selected = false)
{
    QStyleOptionViewItem option;
    option.rect = cell;
    option.state = QStyle::State_Enabled;
    if (selected)
        option.state |= QStyle::State_Selected;
    return option;
}

QImage canvas(const QSize& size, const QColor& fill)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// The caller owns the result, and the tests hand it to setCoverImage.
QImage* solid(const QSize& pixels, const QColor& color)
{
    auto* image = new QImage(pixels, QImage::Format_ARGB32);
    image->fill(color);
    return image;
}

// Horizontal bands of one colour each, top to bottom, or vertical ones left to right.
QImage* banded(const QSize& pixels, const QVector<QPair<int, QColor>>& bands, bool vertical)
{
    // Bands are laid at a running offset. For example, {50, 100, 50} on a 200-high image fills
    // rows 0-49, 50-149 and 150-199. Any area past the last band stays transparent.
    auto* image = solid(pixels, Qt::transparent);
    QPainter painter(image);
    int at = 0;
    for (const auto& band : bands) {
        if (vertical)
            painter.fillRect(at, 0, band.first, pixels.height(), band.second);
        else
            painter.fillRect(0, at, pixels.width(), band.first, band.second);
        at += band.first;
    }
    return image;
}

QRect boundsOf(const QImage& image, const QColor& color)
{
    // Unites one-pixel rects of every pixel near the colour. With no match the result is an empty
    // QRect.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (near(image.pixelColor(x, y), color))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QVector<QPoint> pixelsOf(const QImage& image, const QColor& color)
{
    // Matches the colour exactly and collects points row by row, so two lists compare equal only
    // for the same pixels.
    QVector<QPoint> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                points << QPoint(x, y);
    return points;
}

QColor over(const QColor& below, const QColor& above)
{
    // Paints the above colour onto a one-pixel canvas of the below colour with the painter's
    // default source-over blending, giving the colour a translucent overlay leaves on the cover.
    QImage pixel = canvas(QSize(1, 1), below);
    QPainter(&pixel).fillRect(0, 0, 1, 1, above);
    return pixel.pixelColor(0, 0);
}

const QColor kCell(26, 28, 38);
const QColor kNormal(39, 41, 50);
const QColor kHover(72, 74, 86);
const QColor kSelected(1, 120, 200);
const QColor kCover(20, 40, 220);
const QColor kDefaultCover(30, 200, 60);
const QColor kRed(230, 20, 20);

// A card without rounding, cover column 0 spanning the whole 200 x 100 cell.
QXBDelegateInfo flatCoverLook(int mode)
{
    // Zero cover margins make the cover rect equal the whole cell, so pixel positions in the tests
    // map directly to the cover.
    QXBDelegateInfo info;
    info.m_coverColumn = 0;
    info.m_coverMargins = QMargins(0, 0, 0, 0);
    info.m_normalColor = kNormal;
    info.m_coverMode = mode;
    return info;
}

} // namespace

class tst_QXBBaseDelegate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The default cover is a 40 x 40 image in kDefaultCover. The cover-source tests expect it
        // whenever no other image can be found.
        QVERIFY(m_dir.isValid());
        m_defaultCover = m_dir.filePath("default.png");
        QVERIFY(canvas(QSize(40, 40), kDefaultCover).save(m_defaultCover));
    }

    void beforeTheLookOnlyTheCellFill()
    {
        Table table(3, 1);
        QXBBaseDelegate delegate;
        // Without setRoundDelegateInfo the default cell colour has alpha 0, so painting must leave
        // the canvas identical to its copy.
        QImage image = canvas(QSize(300, 60), QColor(10, 20, 30));
        const QImage before = image;
        QPainter painter(&image);
        const QRect cell(100, 0, 100, 60);
        // With a valid index the background rect is the whole cell. An invalid index gives an
        // empty rect for both background and cover.
        QCOMPARE(delegate.paintItemBg(&painter, optionFor(cell), table.model.index(0, 1)), cell);
        QCOMPARE(delegate.paintItemBg(&painter, optionFor(cell), QModelIndex()), QRect());
        QCOMPARE(delegate.paintCover(&painter, optionFor(cell), QModelIndex()), QRect());
        painter.end();
        QCOMPARE(image, before);
    }

    void generatedStrips()
    {
        ProbeDelegate delegate;
        // The selected colour comes from the delegate, not from the look record, and fills the
        // third frame.
        delegate.setSelectedBackgroundColor(kSelected);
        QXBDelegateInfo info;
        info.m_cornerRadius[0] = 5;
        info.m_cornerRadius[1] = 6;
        info.m_normalColor = kNormal;
        info.m_hoverColor = kHover;
        delegate.setRoundDelegateInfo(info);
        QVERIFY(delegate.m_bgStrip && delegate.m_coverMaskStrip);
        const QImage bg = *delegate.m_bgStrip;
        const QImage mask = *delegate.m_coverMaskStrip;
        // The background strip holds four 200 x 60 frames side by side, and the mask strip holds
        // four 80 x 80 frames.
        QCOMPARE(bg.size(), QSize(800, 60));
        QCOMPARE(mask.size(), QSize(320, 80));
        QCOMPARE(bg.format(), QImage::Format_ARGB32);
        QCOMPARE(bg.devicePixelRatio(), 1.0);

        // Frames are normal, hover, selected and normal again.
        const QColor frames[4] = {kNormal, kHover, kSelected, kNormal};
        for (int i = 0; i < 4; ++i) {
            // The card: filled inside, clear beyond its rounded corners (radius 10 pixels).
            QCOMPARE(bg.pixelColor(i * 200 + 100, 30), frames[i]);
            QCOMPARE(bg.pixelColor(i * 200 + 5, 30), frames[i]);
            for (const QPoint& corner : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 59), QPoint(199, 59)})
                QCOMPARE(bg.pixelColor(corner + QPoint(i * 200, 0)).alpha(), 0);
            // The mask: only the corner pieces outside a radius of 12 pixels.
            for (const QPoint& corner : {QPoint(0, 0), QPoint(79, 0), QPoint(0, 79), QPoint(79, 79)})
                QCOMPARE(mask.pixelColor(corner + QPoint(i * 80, 0)), frames[i]);
            // The mask is clear inside the rounded shape, even at (6,6), which is close to the
            // corner but inside the radius.
            for (const QPoint& inside : {QPoint(40, 40), QPoint(0, 40), QPoint(40, 0), QPoint(6, 6)})
                QCOMPARE(mask.pixelColor(inside + QPoint(i * 80, 0)).alpha(), 0);
        }

        // An independent reader sees the same strip with its transparency.
        const QString saved = m_dir.filePath("bg-strip.png");
        QVERIFY(bg.save(saved));
        // The check runs only where ImageMagick's identify is on the path. Otherwise the test is
        // skipped after the in-process checks.
        const QString identify = QStandardPaths::findExecutable("identify");
        if (identify.isEmpty())
            QSKIP("identify (ImageMagick) is not installed");
        QProcess probe;
        probe.start(identify, {"-format", "%w %h %[opaque]", saved});
        QVERIFY(probe.waitForFinished());
        // "%[opaque]" prints false when any pixel is not fully opaque, which proves the saved
        // strip kept its clear corners.
        QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toLower(), QStringLiteral("800 60 false"));
    }

    void loadsStripsFromFiles()
    {
        const QString bgPath = m_dir.filePath("strip.png");
        // The strip image is made by the shared StripImages helper with one colour per row state.
        QVERIFY(StripImages::strip(480, 40, StripImages::stateColours()).save(bgPath));
        const QString notAnImage = m_dir.filePath("mask.png");
        QFile text(notAnImage);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        text.close();

        ProbeDelegate delegate;
        QXBDelegateInfo info;
        info.m_bgImagePath = bgPath;
        info.m_coverMaskPath = notAnImage;
        delegate.setRoundDelegateInfo(info);
        QCOMPARE(delegate.m_bgStrip->size(), QSize(480, 40));
        // A strip loaded from a file has a device pixel ratio of 2.0, while a generated one has
        // 1.0.
        QCOMPARE(delegate.m_bgStrip->devicePixelRatio(), 2.0);
        // A file that is no image: the strip is generated instead.
        QCOMPARE(delegate.m_coverMaskStrip->size(), QSize(320, 80));
        QCOMPARE(delegate.getRoundDelegateInfo().m_bgImagePath, bgPath);

        // Frame k of the strip for row state k.
        Table table(3, 2);
        QStyleOptionViewItem option = optionFor(QRect(0, 0, 10, 10), true);
        // A selected row takes the frame for state 2. The pixel at (10,10) lies inside the card
        // and shows that frame's colour.
        QCOMPARE(delegate.getCurImageBg(option, table.model.index(0, 1), false).pixelColor(10, 10),
                 StripImages::stateColours()[2]);
        // The row under the mouse takes frame 1 even with an empty rect and no selection.
        delegate.setHoverRow(1);
        QCOMPARE(delegate.getCurImageBg(optionFor(QRect()), table.model.index(1, 1), false).pixelColor(10, 10),
                 StripImages::stateColours()[1]);
        // No text colour was set in the look, so the hovered row's text colour is the white
        // default.
        QCOMPARE(delegate.getCurTextCol(option, table.model.index(1, 1)), QColor(255, 255, 255, 255));
    }

    void rowStateFrames_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("hoverRow");
        QTest::addColumn<QColor>("card");
        QTest::addColumn<QColor>("line");
        QTest::addColumn<int>("lineHeight");
        QTest::newRow("normal") << false << -1 << kNormal << QColor(200, 0, 0) << 1;
        // Hover applies only to the delegate's hover row, so row 0 under the mouse leaves row 1
        // normal.
        QTest::newRow("another row under the mouse") << false << 0 << kNormal << QColor(200, 0, 0) << 1;
        QTest::newRow("under the mouse") << false << 1 << kHover << QColor(0, 200, 0) << 2;
        // Selection wins over hover: both card and line take the selected colours.
        QTest::newRow("selected under the mouse") << true << 1 << kSelected << QColor(0, 0, 200) << 3;
        QTest::newRow("selected") << true << -1 << kSelected << QColor(0, 0, 200) << 3;
    }

    void rowStateFrames()
    {
        QFETCH(bool, selected);
        QFETCH(int, hoverRow);
        QFETCH(QColor, card);
        QFETCH(QColor, line);
        QFETCH(int, lineHeight);

        Table table(3, 2);
        QXBBaseDelegate delegate;
        delegate.setSelectedBackgroundColor(kSelected);
        QXBDelegateInfo info;
        info.m_lastColumn = 2;
        info.m_cornerRadius[0] = 6;
        info.m_normalColor = kNormal;
        info.m_hoverColor = kHover;
        info.m_cellColor = kCell;
        // The bottom margin of 4 lifts the card's bottom edge from y 59 to y 55. Left and right
        // margins do not apply to a middle column.
        info.m_bgMargins = QMargins(3, 0, 3, 4);
        info.m_normalLine = QMargins(0, 0, 0, 1);
        info.m_hoverLine = QMargins(0, 0, 0, 2);
        info.m_selectedLine = QMargins(0, 0, 0, 3);
        info.m_lineColor = QColor(200, 0, 0);
        info.m_hoverLineColor = QColor(0, 200, 0);
        info.m_selectedLineColor = QColor(0, 0, 200);
        delegate.setRoundDelegateInfo(info);
        delegate.setHoverRow(hoverRow);

        QImage image = canvas(QSize(120, 60), Qt::black);
        QPainter painter(&image);
        const QRect cell(0, 0, 120, 60);
        const QRect box = delegate.paintItemBg(&painter, optionFor(cell, selected), table.model.index(1, 1));
        painter.end();
        // A middle column: the card spans the cell, above the bottom margin.
        QCOMPARE(box, QRect(QPoint(0, 0), QPoint(119, 55)));
        QCOMPARE(image.pixelColor(60, 25), card);
        // The line is the bottom lineHeight rows of the card. For example, with height 3, rows 53
        // to 55 are line and row 52 is still card.
        QCOMPARE(image.pixelColor(60, 55 - lineHeight), card);
        QCOMPARE(image.pixelColor(60, 55 - lineHeight + 1), line);
        QCOMPARE(image.pixelColor(60, 55), line);
        // Row 57 lies in the bottom margin, below the card, and shows the cell colour.
        QCOMPARE(image.pixelColor(60, 57), kCell);
    }

    // The card's left end lies in column 0, its right end in the last column.
    void cardEnds_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QRect>("expectedBox");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<bool>("onCard");
        // Column 0 applies only the left margin (x from 3), the last column applies only the right
        // margin (x up to 116), and a middle column spans the whole cell.
        const QRect first(QPoint(3, 0), QPoint(119, 59));
        const QRect middle(QPoint(0, 0), QPoint(119, 59));
        const QRect last(QPoint(0, 0), QPoint(116, 59));
        QTest::newRow("first: margin") << 0 << first << QPoint(1, 30) << false;
        QTest::newRow("first: rounded corner") << 0 << first << QPoint(3, 0) << false;
        QTest::newRow("first: open right side") << 0 << first << QPoint(119, 0) << true;
        QTest::newRow("middle: open left side") << 1 << middle << QPoint(0, 0) << true;
        QTest::newRow("middle: open right side") << 1 << middle << QPoint(119, 59) << true;
        QTest::newRow("last: open left side") << 2 << last << QPoint(0, 0) << true;
        QTest::newRow("last: rounded corner") << 2 << last << QPoint(116, 59) << false;
        QTest::newRow("last: margin") << 2 << last << QPoint(118, 30) << false;
    }

    void cardEnds()
    {
        QFETCH(int, column);
        QFETCH(QRect, expectedBox);
        QFETCH(QPoint, probe);
        QFETCH(bool, onCard);

        Table table(3, 1);
        QXBBaseDelegate delegate;
        QXBDelegateInfo info;
        info.m_lastColumn = 2;
        info.m_cornerRadius[0] = 8;
        info.m_normalColor = kNormal;
        info.m_cellColor = kCell;
        info.m_bgMargins = QMargins(3, 0, 3, 0);
        delegate.setRoundDelegateInfo(info);

        QImage image = canvas(QSize(120, 60), Qt::black);
        QPainter painter(&image);
        QCOMPARE(delegate.paintItemBg(&painter, optionFor(QRect(0, 0, 120, 60)), table.model.index(0, column)),
                 expectedBox);
        painter.end();
        // Off-card pixels are allowed a tolerance of 12 because anti-aliasing at the rounded
        // corners blends card and cell colours. On-card pixels must match exactly.
        QVERIFY2(near(image.pixelColor(probe), onCard ? kNormal : kCell, onCard ? 0 : 12),
                 qPrintable(image.pixelColor(probe).name()));
    }

    void progress_data()
    {
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("fillHeight");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << 0 << QString();
        // Progress of 0 or below draws no overlay and no text.
        QTest::newRow("negative") << -5 << 0 << QString();
        QTest::newRow("half") << 50000 << 50 << QStringLiteral("50.0%");
        // 123 thousandths of a percent is 0.123%, shown as "0.1%". It is still less than one pixel
        // of the 100-pixel cover, so the fill height is 0.
        QTest::newRow("a little") << 123 << 0 << QStringLiteral("0.1%");
        QTest::newRow("whole") << 100000 << 100 << QStringLiteral("100.0%");
    }

    void progress()
    {
        QFETCH(int, progress);
        QFETCH(int, fillHeight);
        QFETCH(QString, text);

        Table table(2, 1);
        // A 400 x 200 cover in mode 0 is stretched over the 200 x 100 cover rect.
        table.row(0)->setCoverImage(solid(QSize(400, 200), kCover));
        table.row(0)->setProgress(progress);
        QXBBaseDelegate delegate;
        QXBDelegateInfo info = flatCoverLook(0);
        info.m_progressColor = QColor(0, 200, 0);
        info.m_progressTextColor = kRed;
        delegate.setRoundDelegateInfo(info);

        QImage image = canvas(QSize(200, 100), Qt::black);
        QPainter painter(&image);
        QCOMPARE(delegate.paintCover(&painter, optionFor(QRect(0, 0, 200, 100)), table.model.index(0, 0)),
                 QRect(0, 0, 200, 100));
        painter.end();

        // Above the fill, the cover is dimmed by the translucent mask colour, so the expected
        // colour is the mask composited over kCover.
        const QColor masked = over(kCover, info.m_progressMaskColor);
        if (text.isEmpty()) {
            QCOMPARE(image.pixelColor(2, 2), kCover);
            QCOMPARE(image.pixelColor(2, 97), kCover);
            QVERIFY(pixelsOf(image, kRed).isEmpty());
            return;
        }
        if (fillHeight < 100)
            QCOMPARE(image.pixelColor(2, 99 - fillHeight), masked);
        if (fillHeight > 0) {
            QCOMPARE(image.pixelColor(2, 100 - fillHeight), QColor(0, 200, 0));
            QCOMPARE(image.pixelColor(2, 99), QColor(0, 200, 0));
        } else {
            // With text but a fill height of 0, the bottom row shows only the mask.
            QCOMPARE(image.pixelColor(2, 99), masked);
        }
        // The percentage, centred: the same glyphs as the text drawn alone in the box.
        QImage expected = canvas(QSize(200, 100), Qt::black);
        QPainter reference(&expected);
        reference.setPen(kRed);
        // The reference uses the same default font and centring, so the percentage must produce
        // exactly the same fully red pixels as the text drawn alone.
        reference.drawText(QRect(0, 0, 200, 100), Qt::AlignHCenter | Qt::AlignVCenter, text);
        reference.end();
        const QVector<QPoint> glyphs = pixelsOf(expected, kRed);
        QVERIFY(!glyphs.isEmpty());
        QCOMPARE(pixelsOf(image, kRed), glyphs);
    }

    void failureOverlay()
    {
        Table table(2, 2);
        table.row(0)->setCoverImage(solid(QSize(40, 40), kCover));
        table.row(1)->setCoverImage(solid(QSize(40, 40), kCover));
        table.row(1)->setFail(true);
        QXBBaseDelegate delegate;
        QXBDelegateInfo info = flatCoverLook(0);
        // The opaque fail colour fully hides the cover, but only on the row flagged as failed.
        info.m_failColor = QColor(255, 0, 0, 255);
        delegate.setRoundDelegateInfo(info);
        for (int row = 0; row < 2; ++row) {
            QImage image = canvas(QSize(200, 100), Qt::black);
            QPainter painter(&image);
            delegate.paintCover(&painter, optionFor(QRect(0, 0, 200, 100)), table.model.index(row, 0));
            painter.end();
            QCOMPARE(image.pixelColor(100, 50), row == 1 ? QColor(255, 0, 0) : kCover);
        }
    }

    void coverModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<QColor>("expected");
        const QColor black(0, 0, 0);
        const QColor blue(0, 0, 255);
        // A square picture: blue top and bottom quarters around a red half.
        QTest::newRow("fitted: left of the picture") << 1 << false << QPoint(20, 50) << black;
        QTest::newRow("fitted: right of the picture") << 1 << false << QPoint(180, 50) << black;
        QTest::newRow("fitted: top of the picture") << 1 << false << QPoint(100, 2) << blue;
        QTest::newRow("fitted: middle") << 1 << false << QPoint(100, 50) << kRed;
        // Mode 2 scales to fill the width (200 x 200) and keeps the centre 100 rows, which is the
        // red half.
        QTest::newRow("cropped: top is the red half") << 2 << false << QPoint(100, 2) << kRed;
        QTest::newRow("cropped: bottom is the red half") << 2 << false << QPoint(100, 97) << kRed;
        QTest::newRow("cropped: left edge") << 2 << false << QPoint(1, 50) << kRed;
        // Mode 0 squeezes the whole picture into the box, so the blue quarters stay at the top and
        // bottom.
        QTest::newRow("stretched: top") << 0 << false << QPoint(100, 2) << blue;
        QTest::newRow("stretched: bottom") << 0 << false << QPoint(100, 97) << blue;
        // A picture four times as wide as high: blue left and right quarters around a red half.
        QTest::newRow("cropped wide: left edge") << 2 << true << QPoint(1, 50) << kRed;
        QTest::newRow("cropped wide: right edge") << 2 << true << QPoint(198, 50) << kRed;
        // Stretching halves the width, so the blue left quarter is now columns 0 to 49.
        QTest::newRow("stretched wide: left edge") << 0 << true << QPoint(1, 50) << blue;
    }

    void coverModes()
    {
        QFETCH(int, mode);
        QFETCH(bool, wide);
        QFETCH(QPoint, probe);
        QFETCH(QColor, expected);

        Table table(2, 1);
        const QColor blue(0, 0, 255);
        table.row(0)->setCoverImage(wide ? banded(QSize(400, 100), {{100, blue}, {200, kRed}, {100, blue}}, true)
                                         : banded(QSize(200, 200), {{50, blue}, {100, kRed}, {50, blue}}, false));
        QXBBaseDelegate delegate;
        delegate.setRoundDelegateInfo(flatCoverLook(mode));
        QImage image = canvas(QSize(200, 100), Qt::white);
        QPainter painter(&image);
        delegate.paintCover(&painter, optionFor(QRect(0, 0, 200, 100)), table.model.index(0, 0));
        painter.end();
        QVERIFY2(near(image.pixelColor(probe), expected), qPrintable(image.pixelColor(probe).name()));
    }

    // A square picture fitted into a 200 x 100 box: 100 x 100, centred on black.
    void fittedPictureIsCentred()
    {
        Table table(2, 1);
        table.row(0)->setCoverImage(solid(QSize(300, 300), kRed));
        QXBBaseDelegate delegate;
        delegate.setRoundDelegateInfo(flatCoverLook(1));
        QImage image = canvas(QSize(220, 120), Qt::white);
        QPainter painter(&image);
        const QRect cover = delegate.paintCover(&painter, optionFor(QRect(10, 10, 200, 100)), table.model.index(0, 0));
        painter.end();
        QCOMPARE(cover, QRect(10, 10, 200, 100));
        // 300 x 300 fitted into 200 x 100 becomes 100 x 100. Centred in a cover that starts at x
        // 10, it lies at x 60 to 159.
        QCOMPARE(boundsOf(image, kRed), QRect(60, 10, 100, 100));
        // The black fill covers exactly the cover rect, since the red picture is matched
        // separately.
        QCOMPARE(boundsOf(image, Qt::black), cover);
    }

    // Only the row's own cover, or an image still registered, is ever drawn from memory.
    void coverSources_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("own cover") << "own" << kCover;
        QTest::newRow("forged address") << "forged" << kDefaultCover;
        QTest::newRow("copied row, original deleted") << "copy" << kDefaultCover;
        QTest::newRow("copied row, original alive") << "live copy" << kCover;
        QTest::newRow("0x0") << "zero" << kDefaultCover;
        QTest::newRow("no text") << "empty" << kDefaultCover;
        QTest::newRow("missing file") << "missing" << kDefaultCover;
        QTest::newRow("image file") << "file" << kRed;
    }

    void coverSources()
    {
        QFETCH(QString, source);
        QFETCH(QColor, expected);

        // Rows other than "own" are bare IBaseChunk rows with only thumbnail text. The table takes
        // ownership of whichever row ends up in shown.
        auto* shown = new IBaseChunk;
        std::unique_ptr<QXBBaseChunk> original(new QXBBaseChunk(false));
        original->setCoverImage(solid(QSize(40, 40), kCover));
        if (source == "own") {
            delete shown;
            // The row is handed to the table, which deletes it, so the unique_ptr must release it.
            shown = original.release();
        } else if (source == "forged") {
            QString forged;
            do {
                // OR-ing in 1 makes the value odd and non-zero, so it never reads as "0x0". The
                // loop retries until no registered image has the key.
                forged = QStringLiteral("0x%1").arg(QRandomGenerator::global()->generate64() | 1, 0, 16);
            } while (QViewImageRegistry::isRegistered(forged));
            shown->setThumbnailImage(forged.toStdString());
        } else if (source == "copy" || source == "live copy") {
            *shown = *original;
            if (source == "copy")
                original.reset();
        } else if (source == "zero") {
            shown->setThumbnailImage("0x0");
        } else if (source == "missing") {
            // The path points into the temporary directory but no file is written there.
            shown->setThumbnailImage(m_dir.filePath("gone.png").toStdString());
        } else if (source == "file") {
            const QString path = m_dir.filePath("red.png");
            QVERIFY(canvas(QSize(10, 10), kRed).save(path));
            shown->setThumbnailImage(path.toStdString());
        }

        Table table(2, std::vector<IBaseChunk*>{shown});
        QXBBaseDelegate delegate;
        QXBDelegateInfo info = flatCoverLook(0);
        info.m_defaultCoverPath = m_defaultCover;
        delegate.setRoundDelegateInfo(info);
        QImage image = canvas(QSize(200, 100), Qt::black);
        QPainter painter(&image);
        delegate.paintCover(&painter, optionFor(QRect(0, 0, 200, 100)), table.model.index(0, 0));
        painter.end();
        // The cover centre shows where the image came from: the row's cover, the default file or
        // the red file.
        QCOMPARE(image.pixelColor(100, 50), expected);
    }

    void editorRefusesFileNameCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("slash") << "a/b" << "ab";
        QTest::newRow("colon") << "x:y" << "xy";
        // Backslash, slash, colon, asterisk, question mark, double quote, angle brackets and bar
        // are all dropped as they are typed, and other characters are kept.
        QTest::newRow("every refused character") << "1\\2/3:4*5?6\"7<8>9|0" << "1234567890";
        QTest::newRow("ordinary name") << "Take 2 (live).mp3" << "Take 2 (live).mp3";
    }

    void editorRefusesFileNameCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        Table table(3, 1);
        QXBBaseDelegate delegate;
        QXBDelegateInfo info;
        info.m_nameColumn = 1;
        delegate.setRoundDelegateInfo(info);
        QWidget parent;
        std::unique_ptr<QWidget> editor(
            delegate.createEditor(&parent, optionFor(QRect(0, 0, 300, 40)), table.model.index(0, 1)));
        auto* edit = qobject_cast<QLineEdit*>(editor.get());
        QVERIFY(edit);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), kept);
    }

    void editorOnlyInTheNameColumn()
    {
        Table table(3, 1);
        QXBBaseDelegate delegate;
        QXBDelegateInfo info;
        info.m_nameColumn = 1;
        delegate.setRoundDelegateInfo(info);
        QWidget parent;
        QFont font(QStringLiteral("DejaVu Sans"), 17);
        table.model.setTextFont(font);
        // Only the name column gets an editor, and that editor takes the model's text font.
        QCOMPARE(delegate.createEditor(&parent, optionFor(QRect()), table.model.index(0, 0)), nullptr);
        std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, optionFor(QRect()), table.model.index(0, 1)));
        QVERIFY(editor);
        QCOMPARE(editor->font().pointSize(), 17);
        delegate.setEditNameEnable(false);
        // After editing is turned off, even the name column returns no editor.
        QCOMPARE(delegate.createEditor(&parent, optionFor(QRect()), table.model.index(0, 1)), nullptr);
    }

    void editorGeometry_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("long") << QString(200, QLatin1Char('W'));
        QTest::newRow("short") << QStringLiteral("ab");
        QTest::newRow("empty") << QString();
    }

    void editorGeometry()
    {
        QFETCH(QString, title);
        Table table(3, 1);
        table.row(0)->SetTitle(title.toStdString());
        QXBBaseDelegate delegate;
        QXBDelegateInfo info;
        info.m_nameColumn = 1;
        info.m_nameRect = QRect(QPoint(2, 9), QPoint(3, 30));
        info.m_nameWidthRatio = 0.8;
        info.m_nameMinWidth = 22;
        delegate.setRoundDelegateInfo(info);
        QWidget parent;
        const QStyleOptionViewItem option = optionFor(QRect(50, 100, 300, 40));
        std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, option, table.model.index(0, 1)));
        delegate.updateEditorGeometry(editor.get(), option, table.model.index(0, 1));

        const int textWidth = QFontMetrics(editor->font()).size(Qt::TextSingleLine, title).width();
        // The editor width is the title's text width clamped between the minimum of 22 and 0.8 of
        // the 300-pixel cell, which is 240. A long title therefore gives 240 and an empty one 22.
        const int w = qMin(240, qMax(22, textWidth));
        if (title.size() > 100)
            QCOMPARE(w, 240);
        if (title.isEmpty())
            QCOMPARE(w, 22);
        // The rect is placed from the cell origin (50,100) by the name rect. Its left edge is
        // moved out by 2 and its right edge is the name rect's right plus 2 plus the width. For
        // example, an empty title ends at x 50 + 3 + 2 + 22 = 77.
        QCOMPARE(editor->geometry(), QRect(QPoint(50 + 2 - 2, 100 + 9), QPoint(50 + 3 + 2 + w, 100 + 30)));

        // Other columns are left where they are.
        const QRect before = editor->geometry();
        // Calls for other columns leave the editor untouched.
        delegate.updateEditorGeometry(editor.get(), optionFor(QRect(0, 0, 10, 10)), table.model.index(0, 2));
        QCOMPARE(editor->geometry(), before);
    }

    void renameWritesTheRowTitle()
    {
        Table table(3, 3);
        table.row(1)->SetTitle("old name");
        QXBBaseDelegate delegate;
        QXBDelegateInfo info;
        info.m_nameColumn = 1;
        delegate.setRoundDelegateInfo(info);
        QSignalSpy moved(&delegate, &QXBBaseDelegate::adjustStyleBtnPos);
        QWidget parent;
        const QModelIndex index = table.model.index(1, 1);
        std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, optionFor(QRect()), index));
        // setEditorData loads the row's title into the line edit.
        delegate.setEditorData(editor.get(), index);
        auto* edit = qobject_cast<QLineEdit*>(editor.get());
        QCOMPARE(edit->text(), QStringLiteral("old name"));

        edit->setText(QStringLiteral("nouveau nom é"));
        // setModelData writes the text back as the row's title. The row is not hovered, so no
        // adjustStyleBtnPos signal is sent.
        delegate.setModelData(editor.get(), &table.model, index);
        QCOMPARE(QString::fromStdString(table.row(1)->GetTitle()), QStringLiteral("nouveau nom é"));
        QCOMPARE(moved.count(), 0);

        // Under the mouse, the button beside the title follows the new title.
        delegate.setHoverRow(1);
        edit->setText(QStringLiteral("third"));
        delegate.setModelData(editor.get(), &table.model, index);
        // Once the edited row is the hover row, each rename sends one signal with the edited
        // index.
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.first().first().value<QModelIndex>(), index);
    }

    void movingToAnotherRowAdjustsFirst()
    {
        Table table(3, 4);
        QXBBaseDelegate delegate;
        delegate.setHoverRow(2);
        // The control flag starts set, so the test can tell whether the signal came before the
        // base event handling cleared it.
        delegate.setMouseInCtrlRect(true);
        QVector<bool> inControlWhenSignalled;
        connect(&delegate, &QXBBaseDelegate::adjustStyleBtnPos, this,
                [&] { inControlWhenSignalled << delegate.mouseInCtrlRect(); });
        QSignalSpy moved(&delegate, &QXBBaseDelegate::adjustStyleBtnPos);

        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        const QModelIndex onRow3 = table.model.index(3, 1);
        // Moving onto row 3 while row 2 is hovered consumes the event and signals once, with the
        // index under the mouse.
        QVERIFY(delegate.editorControlEvent(&move, &table.model, optionFor(QRect(0, 0, 100, 20)), onRow3));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.first().first().value<QModelIndex>(), onRow3);
        // The signal came before the base saw the event (it clears the control flag).
        QCOMPARE(inControlWhenSignalled, QVector<bool>{true});
        QVERIFY(!delegate.mouseInCtrlRect());

        // Moving within the hover row signals nothing.
        delegate.editorControlEvent(&move, &table.model, optionFor(QRect(0, 0, 100, 20)), table.model.index(2, 1));
        // The count stays at 1.
        QCOMPARE(moved.count(), 1);
    }

private:
    // Files written here, including the default cover from initTestCase, stay valid for every test
    // and are removed with the fixture.
    QTemporaryDir m_dir;
    QString m_defaultCover;
};

QTEST_MAIN(tst_QXBBaseDelegate)
#include "tst_QXBBaseDelegate.moc"
