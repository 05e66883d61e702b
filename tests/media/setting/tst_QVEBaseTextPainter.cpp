// The watermark painter on a 1000 x 500 canvas: placement by position and alignment,
// tiles, the first scale of a picture, and the records it works from. Text sizes come
// from the metrics of the font the painter draws with.
#include "media/RecordChecks.h"
#include "media/setting/QVEBaseTextPainter.h"

#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// Registers the record-change type as a metatype so it can serve as a QTest data column in
// transformFields_data and be fetched by QFETCH.
Q_DECLARE_METATYPE(FieldChange<QVETransformInfo>)

namespace {

// Every test sets this preview size on the painter; relative positions are fractions of it, so
// posX 0.1 is pixel 100 and posY 0.2 is pixel 100.
const int s_width = 1000;
const int s_height = 500;

// Measures text with the painter's own drawFont, so expectations follow the font the painter
// actually resolves (fallback family, bold cutoff). An empty QRect with TextExpandTabs gives the
// unclipped box, and text with line feeds yields the box of all its lines.
QSize textBox(const QVEBaseTextPainter& painter, const QString& text)
{
    return QFontMetrics(painter.drawFont()).boundingRect(QRect(), Qt::TextExpandTabs, text).size();
}

// The smallest rectangle holding every pixel that is not fully transparent.
QRect paintedArea(const QImage& canvas)
{
    // Starts as a null QRect and grows by union with each 1 x 1 pixel rectangle, so a fully
    // transparent canvas returns an empty rectangle that tests check with isEmpty.
    QRect area;
    for (int y = 0; y < canvas.height(); ++y) {
        // Reads each row as raw QRgb values, which relies on a 32-bit layout; the painter's canvas
        // is ARGB32, as noCanvasWithoutPreviewSize checks.
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            if (qAlpha(line[x]) != 0)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// Positions are canvas fractions; align 0 is the free placement that most tests use, where the
// position is kept as given.
QVEPaintTextInfo textAt(const QString& text, double x, double y, int align = 0)
{
    QVEPaintTextInfo info;
    info.m_text = text;
    info.m_transform.m_posX = x;
    info.m_transform.m_posY = y;
    info.m_transform.m_align = align;
    return info;
}

} // namespace

class tst_QVEBaseTextPainter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each row changes one transform field; "compared" says whether that change must make two
    // records unequal. The painted width and height are results the painter writes back, so they
    // are the only rows expected to leave records equal.
    void transformFields_data()
    {
        QTest::addColumn<FieldChange<QVETransformInfo>>("change");
        QTest::addColumn<bool>("compared");
        FIELD_ROW(QVETransformInfo, "opacity", true, r.m_opacity = 50);
        FIELD_ROW(QVETransformInfo, "rotation", true, r.m_rotation = 90);
        FIELD_ROW(QVETransformInfo, "scale x", true, r.m_scaleX = 50);
        FIELD_ROW(QVETransformInfo, "scale y", true, r.m_scaleY = 50);
        FIELD_ROW(QVETransformInfo, "x", true, r.m_posX = 0.5);
        FIELD_ROW(QVETransformInfo, "y", true, r.m_posY = 0.5);
        FIELD_ROW(QVETransformInfo, "painted width", false, r.m_relWidth = 0.5);
        FIELD_ROW(QVETransformInfo, "painted height", false, r.m_relHeight = 0.5);
        FIELD_ROW(QVETransformInfo, "align", true, r.m_align = 40);
        FIELD_ROW(QVETransformInfo, "tiled", true, r.m_tiled = true);
        FIELD_ROW(QVETransformInfo, "spacing", true, r.m_tileSpacing = 5);
        FIELD_ROW(QVETransformInfo, "offset", true, r.m_tileOffset = 50);
        FIELD_ROW(QVETransformInfo, "source width", true, r.m_sourceWidth = 64);
        FIELD_ROW(QVETransformInfo, "source height", true, r.m_sourceHeight = 64);
    }
    void transformFields()
    {
        QFETCH(FieldChange<QVETransformInfo>, change);
        QFETCH(bool, compared);
        checkFieldChange(change, compared);
    }

    void descriptionDefaults()
    {
        // A default-constructed text description must already be drawable: white, fully opaque,
        // 17-pixel font, scale 100 and tile spacing 20.
        const QVEPaintTextInfo text;
        QVERIFY(text.m_text.isEmpty());
        QCOMPARE(text.m_font.family(), QString("Arial Unicode MS"));
        QCOMPARE(text.m_font.pixelSize(), 17);
        QVERIFY(!text.m_vertical);
        QCOMPARE(text.m_color, QColor(255, 255, 255, 255));
        QCOMPARE(text.m_transform.m_opacity, 100);
        QCOMPARE(text.m_transform.m_scaleX, 100.0);
        QCOMPARE(text.m_transform.m_tileSpacing, 20);

        const QVEPaintImageInfo image;
        QVERIFY(image.m_imagePath.isEmpty());
        QVERIFY(!image.m_flipHorizontal && !image.m_flipVertical);

        // Equality ignores the written-back painted size but does see font and flip changes, so
        // setting a painted size alone never counts as a new description.
        QVEPaintTextInfo changed = text;
        changed.m_transform.m_relWidth = 0.3; // a painted size is no change
        QVERIFY(changed == text);
        changed.m_font.setPixelSize(30);
        QVERIFY(changed != text);
        QVEPaintImageInfo flipped = image;
        flipped.m_flipVertical = true;
        QVERIFY(flipped != image);
    }

    void drawFont_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("drawnFamily");
        QTest::addColumn<QString>("style");
        QTest::newRow("bold") << "Serif" << 75 << "Serif" << "Bold";
        // 58 is drawn bold and 57 normal, so the painter's bold cutoff lies between these two
        // weights; an empty family falls back to the default family.
        QTest::newRow("just above normal") << "Serif" << 58 << "Serif" << "Bold";
        QTest::newRow("57 is normal") << "Serif" << 57 << "Serif" << "Normal";
        QTest::newRow("no family") << "" << 50 << "Arial Unicode MS" << "Normal";
    }
    void drawFont()
    {
        QFETCH(QString, family);
        QFETCH(int, weight);
        QFETCH(QString, drawnFamily);
        QFETCH(QString, style);
        QVEBaseTextPainter painter;
        QVEPaintTextInfo info = textAt("A", 0, 0);
        info.m_font.setFamily(family);
        info.m_font.setWeight(weight);
        painter.setTextInfo(info);
        QCOMPARE(painter.drawFont().family(), drawnFamily);
        QCOMPARE(painter.drawFont().styleName(), style);
    }

    void noCanvasWithoutTextOrPicture()
    {
        QVEBaseTextPainter painter;
        painter.setPlayPreviewWH(s_width, s_height);
        // The canvas exists only while there is text or a picture; setting an empty description
        // drops it again.
        QVERIFY(!painter.textImage());
        painter.setTextInfo(textAt("Mark", 0, 0));
        QVERIFY(painter.textImage());
        painter.setTextInfo(QVEPaintTextInfo());
        QVERIFY(!painter.textImage());
    }

    void noCanvasWithoutPreviewSize()
    {
        QVEBaseTextPainter painter;
        painter.setTextInfo(textAt("Mark", 0, 0));
        // Without a preview size, or with a zero width, there is still no canvas even though text
        // is set; once both sides are positive the canvas is the full preview size.
        QVERIFY(!painter.textImage());
        painter.setPlayPreviewWH(0, s_height);
        QVERIFY(!painter.textImage());
        painter.setPlayPreviewWH(s_width, s_height);
        QVERIFY(painter.textImage());
        QCOMPARE(painter.textImage()->size(), QSize(s_width, s_height));
        QCOMPARE(painter.textImage()->format(), QImage::Format_ARGB32);
    }

    void freeTextKeepsItsPlace()
    {
        QVEBaseTextPainter painter;
        painter.setPlayPreviewWH(s_width, s_height);
        painter.setTextInfo(textAt("Mark", 0.1, 0.2));
        // Measured after setTextInfo, so drawFont already reflects the description's font.
        const QSize box = textBox(painter, "Mark");
        const QVETransformInfo placed = painter.getTextInfo().m_transform;
        QCOMPARE(placed.m_posX, 0.1);
        QCOMPARE(placed.m_posY, 0.2);
        // The painter writes the text box back as fractions of the canvas: for example, a
        // 40-pixel-wide box gives 40 / 1000 = 0.04.
        QCOMPARE(placed.m_relWidth, double(box.width()) / s_width);
        QCOMPARE(placed.m_relHeight, double(box.height()) / s_height);
        // Origin (100, 100) comes from 0.1 × 1000 and 0.2 × 500. Containment rather than equality
        // is checked because glyphs need not fill their whole box.
        QVERIFY(QRect(100, 100, box.width(), box.height()).contains(paintedArea(*painter.textImage())));
    }

    // Each alignment puts the text's box against its edges and writes the position back.
    void alignedText_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("horizontal"); // 0 left, 1 centred, 2 right
        QTest::addColumn<int>("vertical"); // 0 top, 1 middle, 2 bottom
        QTest::newRow("3 left middle") << 3 << 0 << 1;
        QTest::newRow("5 bottom left") << 5 << 0 << 2;
        QTest::newRow("9 top left") << 9 << 0 << 0;
        QTest::newRow("18 centre") << 18 << 1 << 1;
        QTest::newRow("20 bottom centred") << 20 << 1 << 2;
        QTest::newRow("24 top centred") << 24 << 1 << 0;
        QTest::newRow("34 right middle") << 34 << 2 << 1;
        QTest::newRow("36 bottom right") << 36 << 2 << 2;
        QTest::newRow("40 top right") << 40 << 2 << 0;
    }
    void alignedText()
    {
        QFETCH(int, align);
        QFETCH(int, horizontal);
        QFETCH(int, vertical);
        QVEBaseTextPainter painter;
        painter.setPlayPreviewWH(s_width, s_height);
        painter.setTextInfo(textAt("Mark", 0.3, 0.3, align));
        const QSize box = textBox(painter, "Mark");
        // Integer arithmetic as the painter does it: with a 61-pixel box, centred is (1000 - 61) /
        // 2 = 469 and right is 939.
        const int left = horizontal == 0 ? 0 : horizontal == 1 ? (s_width - box.width()) / 2 : s_width - box.width();
        const int top = vertical == 0 ? 0 : vertical == 1 ? (s_height - box.height()) / 2 : s_height - box.height();
        const QVETransformInfo placed = painter.getTextInfo().m_transform;
        // The given 0.3, 0.3 is replaced by the aligned position, so callers reading the
        // description back see where the text was actually drawn.
        QCOMPARE(placed.m_posX, double(left) / s_width);
        QCOMPARE(placed.m_posY, double(top) / s_height);
        const QRect painted = paintedArea(*painter.textImage());
        QVERIFY(!painted.isEmpty());
        QVERIFY(QRect(left, top, box.width(), box.height()).contains(painted));
    }

    void unknownAlignmentIsFreePlacement()
    {
        QVEBaseTextPainter painter;
        painter.setPlayPreviewWH(s_width, s_height);
        // 17 is not one of the nine alignments in alignedText_data, so the text stays at 0.5 ×
        // 1000 = 500 and 0.5 × 500 = 250.
        painter.setTextInfo(textAt("Mark", 0.5, 0.5, 17));
        const QSize box = textBox(painter, "Mark");
        QVERIFY(QRect(500, 250, box.width(), box.height()).contains(paintedArea(*painter.textImage())));
    }

    // Scales are percentages with 100 as default; values below 1 are raised to 1 and written back.
    void scaleBelowOneIsPaintedAsOne()
    {
        QVEBaseTextPainter painter;
        painter.setPlayPreviewWH(s_width, s_height);
        QVEPaintTextInfo info = textAt("Mark", 0, 0);
        info.m_transform.m_scaleX = 0.5;
        info.m_transform.m_scaleY = 0.25;
        painter.setTextInfo(info);
        QCOMPARE(painter.getTextInfo().m_transform.m_scaleX, 1.0);
        QCOMPARE(painter.getTextInfo().m_transform.m_scaleY, 1.0);
    }

    void verticalTextHasOneCharacterPerLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lines");
        QTest::newRow("three letters") << "ABC" << "A\nB\nC";
        // In vertical mode every character takes its own line, so a line feed becomes a line of
        // its own, which shows as an empty line between A and B; sizes are measured on the
        // expanded text.
        QTest::newRow("a line feed stays an empty line") << "A\nB" << "A\n\nB";
        QTest::newRow("one letter") << "A" << "A";
    }
    void verticalTextHasOneCharacterPerLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, lines);
        QVEBaseTextPainter painter;
        painter.setPlayPreviewWH(s_width, s_height);
        QVEPaintTextInfo info = textAt(text, 0, 0);
        info.m_vertical = true;
        painter.setTextInfo(info);
        const QSize box = textBox(painter, lines);
        QCOMPARE(painter.getTextInfo().m_transform.m_relWidth, double(box.width()) / s_width);
        QCOMPARE(painter.getTextInfo().m_transform.m_relHeight, double(box.height()) / s_height);
    }

    void textOpacityAndColour()
    {
        QVEBaseTextPainter painter;
        painter.setPlayPreviewWH(s_width, s_height);
        // A full block is sampled at the centre of its box, where it is solid, so antialiasing
        // cannot change the pixel.
        const QString block(1, QChar(0x2588)); // a full block: solid in its middle
        QVEPaintTextInfo info = textAt(block, 0, 0);
        info.m_color = QColor(255, 0, 0);
        info.m_transform.m_opacity = 50;
        painter.setTextInfo(info);
        const QSize box = textBox(painter, block);
        const QRgb middle = painter.textImage()->pixel(box.width() / 2, box.height() / 2);
        // Opacity 50 of 255 gives 127 after truncation, while red and green keep the full colour
        // because ARGB32 pixels are not premultiplied.
        QCOMPARE(qAlpha(middle), 127);
        QCOMPARE(qRed(middle), 255);
        QCOMPARE(qGreen(middle), 0);
    }

    // 100 x 50 pictures, spacing 20 and offset 50 at scale 100: tiles 140 x 90, odd rows
    // start 70 pixels further left and hold one tile more.
    void tiledPicture()
    {
        // Tile size is the picture plus spacing on both sides: 100 + 2 × 20 = 140 and 50 + 2 × 20
        // = 90; an offset of 50 percent of 140 moves odd rows by 70.
        const QString path = picture("tile.png", QSize(100, 50));
        QVEBaseTextPainter painter;
        painter.setPlayPreviewWH(s_width, s_height);
        QVEPaintImageInfo info;
        info.m_imagePath = path;
        info.m_transform.m_tiled = true;
        info.m_transform.m_tileSpacing = 20;
        info.m_transform.m_tileOffset = 50;
        info.m_transform.m_posX = 0.4; // unused when tiled
        painter.setImageInfo(info, false);
        const QImage canvas = *painter.textImage();
        // Row 0 (centre y 45): tiles centred at 70, 210, ... span 20..120, 160..260, ...
        // Row 1 (centre y 135): tiles centred at 0, 140, ... span -50..50, 90..190, ...
        const auto shown = [&](int x, int y) { return qAlpha(canvas.pixel(x, y)) == 255; };
        // x 10 lies in the 20-pixel gap before the first tile of row 0, which spans 20..120.
        QVERIFY(!shown(10, 45));
        QVERIFY(shown(25, 45));
        QVERIFY(shown(115, 45));
        QVERIFY(!shown(140, 45));
        QVERIFY(shown(10, 135));
        QVERIFY(!shown(70, 135));
        QVERIFY(shown(95, 135));
        // Row 1 centres run 0, 140, ..., 980, so 985 is inside the tile spanning 930..1030; in row
        // 0 it falls between 860..960 and the next tile at 1000..1100.
        QVERIFY(shown(985, 135)); // the ninth tile of the odd row, centred at 1120 - 140
        QVERIFY(!shown(985, 45));
        QVERIFY(shown(950, 45)); // the seventh of the even row, 860..960
        // Rows every 90 pixels: row 2 centred at 225 like row 0, its gap at 15 pixels.
        QVERIFY(shown(70, 225));
        // y 180 lies between row 1's tiles (110..160) and row 2's (200..250).
        QVERIFY(!shown(70, 180));
        const QVETransformInfo placed = painter.getImageInfo().m_transform;
        // When tiling, the position is left as given and no painted width is written back.
        QCOMPARE(placed.m_posX, 0.4);
        QCOMPARE(placed.m_relWidth, 0.0);
    }

    // Rows lie one tile height apart; odd rows are the even ones moved left by half a tile.
    void tiledTextRows()
    {
        QVEBaseTextPainter painter;
        painter.setPlayPreviewWH(s_width, s_height);
        QVEPaintTextInfo info = textAt("M", 0, 0);
        info.m_transform.m_tiled = true;
        info.m_transform.m_tileSpacing = 20;
        info.m_transform.m_tileOffset = 50;
        painter.setTextInfo(info);
        const QSize box = textBox(painter, "M");
        // A text tile is the text box plus spacing 20 on each side.
        const int tw = 40 + box.width();
        const int th = 40 + box.height();
        // Centre of the first tile in an even row, rounded: for tw 60 this is 30.
        const int evenX = int(tw * 0.5 + 0.5);
        // Same centre for odd rows, moved left by a whole tile plus the offset: for tw 60, 30 - 60
        // + 30 + 0.5 gives 0, so the shift is 30, half a tile.
        const int oddX = int((50 * tw) / 100 - tw + tw * 0.5 + 0.5);
        const int shift = evenX - oddX;
        QVERIFY(qAbs(shift - tw / 2.0) <= 0.5);
        const QImage canvas = *painter.textImage();
        QVERIFY(!paintedArea(canvas.copy(0, 0, s_width, th)).isEmpty());
        // Needs three rows to fit (3 × th within 500): row 1 must equal row 0 moved by the shift,
        // and row 2 must equal row 0 exactly.
        for (int y = 0; y < th; ++y) {
            for (int x = shift; x < s_width; ++x) {
                QCOMPARE(canvas.pixel(x - shift, y + th), canvas.pixel(x, y));
                QCOMPARE(canvas.pixel(x, y + 2 * th), canvas.pixel(x, y));
            }
        }
    }

    void firstPictureScale_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QRect>("painted");
        // In both rows the scale is the smaller ratio of half the canvas to the picture: 500 / 400
        // = 250 / 200 = 1.25, and for 100 x 125, min(5, 2) = 2.
        QTest::newRow("400 x 200 fills half the width") << QSize(400, 200) << 125.0 << QRect(0, 0, 500, 250);
        // Placed by the halves of its size in whole pixels: 62 of 125 at twice the size.
        QTest::newRow("100 x 125 fills half the height") << QSize(100, 125) << 200.0 << QRect(0, 1, 200, 250);
    }
    void firstPictureScale()
    {
        QFETCH(QSize, size);
        QFETCH(double, scale);
        QFETCH(QRect, painted);
        QVEBaseTextPainter painter;
        painter.setPlayPreviewWH(s_width, s_height);
        QVEPaintImageInfo info;
        info.m_imagePath = picture(QString("first-%1x%2.png").arg(size.width()).arg(size.height()), size);
        // true marks the first picture, whose scale the painter chooses; with false the given
        // scale is kept, as laterPicturesKeepTheirScale checks.
        painter.setImageInfo(info, true);
        const QVETransformInfo placed = painter.getImageInfo().m_transform;
        QCOMPARE(placed.m_scaleX, scale);
        QCOMPARE(placed.m_scaleY, scale);
        QCOMPARE(placed.m_sourceWidth, double(size.width()));
        QCOMPARE(placed.m_sourceHeight, double(size.height()));
        // Written-back size from the chosen scale: 1.25 × 400 / 1000 = 0.5.
        QCOMPARE(placed.m_relWidth, scale / 100 * size.width() / s_width);
        QCOMPARE(placed.m_relHeight, scale / 100 * size.height() / s_height);
        QCOMPARE(paintedArea(*painter.textImage()), painted);
    }

    void laterPicturesKeepTheirScale()
    {
        QVEBaseTextPainter painter;
        painter.setPlayPreviewWH(s_width, s_height);
        QVEPaintImageInfo info;
        info.m_imagePath = picture("later.png", QSize(400, 200));
        info.m_transform.m_scaleX = 50;
        info.m_transform.m_scaleY = 50;
        painter.setImageInfo(info, false);
        QCOMPARE(painter.getImageInfo().m_transform.m_scaleX, 50.0);
        // Scale 50 halves 400 x 200 to 200 x 100 at the origin.
        QCOMPARE(paintedArea(*painter.textImage()), QRect(0, 0, 200, 100));
    }

    void flippedAndAlignedPicture()
    {
        // Only the left half is opaque, so a horizontal flip is visible in where pixels land.
        QImage halves(100, 50, QImage::Format_ARGB32);
        halves.fill(Qt::transparent);
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 50; ++x)
                halves.setPixel(x, y, qRgba(0, 0, 255, 255)); // left half only
        }
        const QString path = m_dir.filePath("halves.png");
        QVERIFY(halves.save(path));

        QVEBaseTextPainter painter;
        painter.setPlayPreviewWH(s_width, s_height);
        QVEPaintImageInfo info;
        info.m_imagePath = path;
        info.m_flipHorizontal = true;
        // 36 is bottom right per alignedText_data: x = 1000 - 100 = 900 and y = 500 - 50 = 450,
        // written back as 0.9 and 0.9.
        info.m_transform.m_align = 36;
        painter.setImageInfo(info, false);
        // Bottom right, mirrored: the coloured half is now the right one.
        QCOMPARE(paintedArea(*painter.textImage()), QRect(950, 450, 50, 50));
        const QVETransformInfo placed = painter.getImageInfo().m_transform;
        QCOMPARE(placed.m_posX, 0.9);
        QCOMPARE(placed.m_posY, 0.9);
    }

    void missingPictureLeavesATransparentCanvas_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing") << "missing.png";
        QTest::newRow("not a picture") << "broken.png";
    }
    void missingPictureLeavesATransparentCanvas()
    {
        QFETCH(QString, file);
        // The broken file is written for every row, though only the "not a picture" row points at
        // it.
        QFile broken(m_dir.filePath("broken.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();

        QVEBaseTextPainter painter;
        painter.setPlayPreviewWH(s_width, s_height);
        QVEPaintImageInfo info;
        info.m_imagePath = m_dir.filePath(file);
        painter.setImageInfo(info, true);
        // A picture that fails to load still leaves a canvas, only transparent, and the
        // first-picture scaling is skipped, so the scale stays 100.
        QVERIFY(painter.textImage());
        QVERIFY(paintedArea(*painter.textImage()).isEmpty());
        QCOMPARE(painter.getImageInfo().m_transform.m_scaleX, 100.0);
    }

    // A picture with an unexpected suffix still loads by its content.
    void pictureFormatFromContent()
    {
        QImage image(20, 10, QImage::Format_ARGB32);
        image.fill(Qt::green);
        const QString path = m_dir.filePath("picture.dat");
        // BMP content under a .dat suffix checks that loading depends on the content rather than
        // the name.
        QVERIFY(image.save(path, "BMP"));
        QVEBaseTextPainter painter;
        painter.setPlayPreviewWH(s_width, s_height);
        QVEPaintImageInfo info;
        info.m_imagePath = path;
        painter.setImageInfo(info, false);
        QCOMPARE(paintedArea(*painter.textImage()), QRect(0, 0, 20, 10));
    }

    void textLiesAbovePicture()
    {
        QVEBaseTextPainter painter;
        painter.setPlayPreviewWH(s_width, s_height);
        QVEPaintImageInfo image;
        image.m_imagePath = picture("under.png", QSize(200, 100));
        painter.setImageInfo(image, false);
        // Four full blocks in red, placed over the blue picture at the origin; a red, blue-free
        // centre shows the text is drawn after the picture.
        QVEPaintTextInfo text = textAt(QString(4, QChar(0x2588)), 0, 0);
        text.m_color = QColor(255, 0, 0);
        painter.setTextInfo(text);
        const QSize box = textBox(painter, text.m_text);
        const QRgb middle = painter.textImage()->pixel(box.width() / 2, box.height() / 2);
        QCOMPARE(qRed(middle), 255);
        QCOMPARE(qBlue(middle), 0);
    }

private:
    // An opaque blue picture file of that size.
    QString picture(const QString& name, QSize size)
    {
        // Fully opaque, so tiledPicture can test for alpha 255.
        QImage image(size, QImage::Format_ARGB32);
        image.fill(qRgba(0, 0, 255, 255));
        const QString path = m_dir.filePath(name);
        // The format follows the file suffix; a failed save would only show up as a missing
        // picture later.
        image.save(path);
        return path;
    }

    // Holds every generated file for the run; initTestCase stops the tests if it could not be
    // created.
    QTemporaryDir m_dir;
};

// QTEST_MAIN creates a GUI application, which font metrics and text painting require.
QTEST_MAIN(tst_QVEBaseTextPainter)
#include "tst_QVEBaseTextPainter.moc"
