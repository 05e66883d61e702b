// The view drawing mix-in: item backgrounds, corners, frames, item images and image fitting.
#include "widgets/views/QRNViewDrawDelegate.h"
#include "widgets/views/QViewImageRegistry.h"

#include <QStandardItemModel>
#include <QtTest>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {
// A pixel still equal to kCanvas means nothing was drawn there. kItem is the BackgroundRole brush
// that initTestCase gives the shared model's only item.
const QColor kCanvas(250, 250, 250), kItem(35, 35, 35);

// Owns an image and a painter already begun on it, so a test draws through painter and then reads
// pixels with at().
struct Canvas
{
    QImage image;
    QPainter painter;
    explicit Canvas(QSize size = QSize(40, 20))
        : image(size, QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(kCanvas);
        painter.begin(&image);
    }
    // Ends the painter before the first read so that pending drawing reaches the image. After that
    // the canvas takes no more drawing, so every test draws first and reads afterwards.
    QColor at(int x, int y)
    {
        if (painter.isActive())
            painter.end();
        return image.pixelColor(x, y);
    }
};

// Makes isHoverItem return the hovered field, so hover frames can be drawn. The end of itemFrame
// expects the base class never to draw a hover frame.
class HoverDrawer : public QRNViewDrawDelegate
{
public:
    bool hovered = false;
    bool isHoverItem(const QModelIndex&) const override { return hovered; }
};

// Builds an enabled item option for rect, and adds the selected state only when asked.
QStyleOptionViewItem optionFor(const QRect& rect, bool selected)
{
    QStyleOptionViewItem option;
    option.rect = rect;
    option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    return option;
}

// A 2x image: left half red, right half green.
QImage twoColourImage(int w, int h)
{
    // Reading one pixel tells which horizontal half of the source landed at that point, so a
    // sample shows scaling, cropping or mirroring. With an odd w the red half is w / 2 columns
    // wide.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h, Qt::red);
    return image;
}
}

class tst_ViewDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void background_data();
    void background();
    void itemFrame_data();
    void itemFrame();
    void drawImageFromIndex_data();
    void drawImageFromIndex();
    void fitting_data();
    void fitting();
    void marginsKeepSixteenBits();

private:
    // The 1x1 model whose item has a kItem background; both background and itemFrame draw its only
    // index.
    QStandardItemModel m_model;
    // Temporary directory that drawImageFromIndex writes its image files into and makes current.
    QTemporaryDir m_dir;
};

void tst_ViewDrawing::initTestCase()
{
    m_model.setRowCount(1);
    m_model.setColumnCount(1);
    m_model.setData(m_model.index(0, 0), QBrush(kItem), Qt::BackgroundRole);
    QVERIFY(m_dir.isValid());
}

void tst_ViewDrawing::background_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<bool>("useFrameImage");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("selectedColour");
    QTest::addColumn<QColor>("corner");
    QTest::addColumn<QColor>("centre");

    // none is fully transparent, so a selection with it leaves the item's own colour. Both
    // radius-6 rows expect black corner pixels and the item colour at the centre, whether the
    // frame image is used or not.
    const QColor grey(135, 135, 135), black(0, 0, 0), none(1, 2, 3, 0);
    QTest::newRow("defaults") << 0 << true << false << grey << kItem << kItem;
    QTest::newRow("selected") << 0 << true << true << grey << grey << grey;
    QTest::newRow("selected, transparent selection") << 0 << true << true << none << kItem << kItem;
    QTest::newRow("rounded by frame image") << 6 << true << false << grey << black << kItem;
    QTest::newRow("rounded by clipping") << 6 << false << false << grey << black << kItem;
}

void tst_ViewDrawing::background()
{
    QFETCH(int, radius);
    QFETCH(bool, useFrameImage);
    QFETCH(bool, selected);
    QFETCH(QColor, selectedColour);
    QFETCH(QColor, corner);
    QFETCH(QColor, centre);

    QRNViewDrawDelegate drawer;
    QRNDrawViewRoundedInfo rounded;
    rounded.radius = radius;
    rounded.useFrameImage = useFrameImage;
    drawer.setDrawRoundedInfo(rounded);
    drawer.setSelectedBackgroundColor(selectedColour);
    const QStyleOptionViewItem option = optionFor(QRect(0, 0, 40, 20), selected);
    const QModelIndex index = m_model.index(0, 0);
    // The colour the delegate reports must match the centre pixel it paints: the selected colour
    // when the item is selected and that colour is opaque, otherwise the item's BackgroundRole
    // brush.
    QCOMPARE(drawer.currtItemBgColor(option, index), centre);

    Canvas canvas;
    drawer.DrawBackground(&canvas.painter, option, index);
    QCOMPARE(canvas.at(20, 10), centre);
    // The corners are sampled at opposite ends of the 40x20 rect, (0,0) and (39,19).
    QCOMPARE(canvas.at(0, 0), corner);
    QCOMPARE(canvas.at(39, 19), corner);

    // An invalid index paints nothing, so the canvas colour survives.
    Canvas untouched;
    drawer.DrawBackground(&untouched.painter, option, QModelIndex());
    QCOMPARE(untouched.at(0, 0), kCanvas);
}

void tst_ViewDrawing::itemFrame_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("frameWidth");
    QTest::addColumn<int>("hoverWidth");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<int>("radius");
    QTest::addColumn<QColor>("expected"); // the frame colour, or the canvas when no frame
    QTest::addColumn<int>("width");

    // No frame colour is ever set, so the rows expecting blue rely on the delegate's own selection
    // frame colour. The hover colour is set to magenta in itemFrame.
    const QColor frame(Qt::blue), hover(Qt::magenta);
    // width is how many pixel rings from each edge carry the frame: frameWidth when the item is
    // selected and that width is nonzero, otherwise hoverWidth when hovered, otherwise 0.
    QTest::newRow("selection frame") << true << 2 << 0 << false << 0 << frame << 2;
    QTest::newRow("selection wins over hover") << true << 3 << 2 << true << 0 << frame << 3;
    QTest::newRow("selected without width, hovered") << true << 0 << 2 << true << 0 << hover << 2;
    QTest::newRow("hover") << false << 2 << 1 << true << 0 << hover << 1;
    QTest::newRow("not hovered: none") << false << 2 << 1 << false << 0 << kCanvas << 0;
    QTest::newRow("rounded selection frame") << true << 2 << 0 << false << 6 << frame << 2;
}

void tst_ViewDrawing::itemFrame()
{
    QFETCH(bool, selected);
    QFETCH(int, frameWidth);
    QFETCH(int, hoverWidth);
    QFETCH(bool, hovered);
    QFETCH(int, radius);
    QFETCH(QColor, expected);
    QFETCH(int, width);

    HoverDrawer drawer;
    drawer.hovered = hovered;
    drawer.setFrameWidth(frameWidth);
    drawer.setHoverFrameWidth(hoverWidth);
    drawer.setHoverFrameColor(Qt::magenta);
    QRNDrawViewRoundedInfo rounded;
    rounded.radius = radius;
    drawer.setDrawRoundedInfo(rounded);
    const QStyleOptionViewItem option = optionFor(QRect(0, 0, 40, 20), selected);
    Canvas canvas;
    drawer.DrawItemFrame(&canvas.painter, option, m_model.index(0, 0));
    // Walks inward from the midpoint of each edge. For example, width 2 checks y 0, 1, 19 and 18
    // at x 20, and x 0, 1, 39 and 38 at y 10.
    for (int i = 0; i < width; ++i) {
        QCOMPARE(canvas.at(20, i), expected);
        QCOMPARE(canvas.at(20, 19 - i), expected);
        QCOMPARE(canvas.at(39 - i, 10), expected);
        QCOMPARE(canvas.at(i, 10), expected);
    }
    // Nothing beyond the frame's width, and nothing outside a rounded corner.
    QCOMPARE(canvas.at(20, width), kCanvas);
    QCOMPARE(canvas.at(width, 10), kCanvas);
    // With a radius the corner pixel lies outside the rounded frame and keeps the canvas colour. A
    // square frame covers it, and with no frame it also stays canvas.
    QCOMPARE(canvas.at(0, 0), radius ? kCanvas : expected);

    // The base mix-in never draws a hover frame.
    QRNViewDrawDelegate base;
    // The base class has a hover width but never reports hover, so even the left edge stays the
    // canvas colour.
    base.setHoverFrameWidth(2);
    Canvas plain;
    base.DrawItemFrame(&plain.painter, optionFor(QRect(0, 0, 40, 20), false), m_model.index(0, 0));
    QCOMPARE(plain.at(0, 10), kCanvas);
}

void tst_ViewDrawing::drawImageFromIndex_data()
{
    // kind chooses how DecorationRole is filled, and loaded says whether getDrawImage should
    // return a non-null image.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("typed image") << "image" << true;
    QTest::newRow("typed pixmap") << "pixmap" << true;
    QTest::newRow("registered key") << "registered" << true;
    QTest::newRow("unregistered key of a live image") << "unregistered" << false;
    QTest::newRow("key after unregistering") << "expired" << false;
    // "0x0" and the empty string go in as plain text. Text that is neither a registered key nor an
    // existing file gives a null image, while the file "0xcover.png" still loads by its relative
    // path.
    QTest::newRow("0x0") << "0x0" << false;
    QTest::newRow("empty text") << "" << false;
    QTest::newRow("file path") << "path" << true;
    QTest::newRow("path starting with 0x") << "0xcover.png" << true;
    QTest::newRow("missing file") << "missing" << false;
}

void tst_ViewDrawing::drawImageFromIndex()
{
    QFETCH(QString, kind);
    QFETCH(bool, loaded);

    const QImage picture = twoColourImage(8, 4);
    const QString path = m_dir.filePath("cover.png");
    // The image is saved under both names. The temporary directory is then made current so that
    // the bare text "0xcover.png" resolves as a relative path.
    QVERIFY(picture.save(path));
    QVERIFY(picture.save(m_dir.filePath("0xcover.png")));
    QDir::setCurrent(m_dir.path());

    // Stack copy whose address is handed to the registry by the register, unregister and key
    // kinds.
    QImage live = picture;
    QVariant decoration;
    if (kind == "image")
        decoration = picture;
    else if (kind == "pixmap")
        decoration = QPixmap::fromImage(picture);
    else if (kind == "registered")
        decoration = QViewImageRegistry::registerImage(&live);
    else if (kind == "unregistered")
        decoration = QViewImageRegistry::keyOf(&live);
    else if (kind == "expired") {
        decoration = QViewImageRegistry::registerImage(&live);
        QViewImageRegistry::unregisterImage(&live);
    } else if (kind == "path")
        decoration = path;
    else if (kind == "missing")
        decoration = m_dir.filePath("none.png");
    else
        decoration = kind;

    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), decoration, Qt::DecorationRole);
    QRNViewDrawDelegate drawer;
    const QImage got = drawer.getDrawImage(model.index(0, 0));
    // A red pixel at (0,0) shows that the left half came through in place, whichever source
    // supplied the image.
    QCOMPARE(!got.isNull(), loaded);
    if (loaded)
        QCOMPARE(got.pixelColor(0, 0), QColor(Qt::red));
    // An invalid index gives a null image.
    QVERIFY(drawer.getDrawImage(QModelIndex()).isNull());
    // Removes live from the registry before it goes out of scope.
    QViewImageRegistry::unregisterImage(&live);
}

void tst_ViewDrawing::fitting_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QStringList>("samples"); // "x,y=colour" with r red, g green, b background, c canvas

    // Type 0 draws the image at its own size in logical pixels: 20x10 at device pixel ratio 2
    // covers 10x5 at the top left. So x 2 is red and x 7 is green, while (15,2) and (2,8) show the
    // blue background.
    QTest::newRow("original at half size") << 0 << QSize(20, 10) << QStringList{"2,2=r", "7,2=g", "15,2=b", "2,8=b"};
    QTest::newRow("stretch") << 1 << QSize(20, 10) << QStringList{"5,20=r", "35,20=g", "5,0=r", "35,39=g"};
    // The 2:1 image fits the 40x40 rect as 40x20, centred vertically in rows 10 to 29. So (20,5)
    // and (20,35) show background.
    QTest::newRow("fit centred") << 2 << QSize(20, 10) << QStringList{"20,5=b", "5,20=r", "35,20=g", "20,35=b"};
    // Cropping scales the image to cover the rect: 20x10 becomes 80x40, with 20 columns cut from
    // each side. So every x below 20 is red and the full height is covered.
    QTest::newRow("crop fills") << 3 << QSize(20, 10) << QStringList{"5,0=r", "5,39=r", "35,20=g", "1,20=r"};
    // 8x40 becomes 40x200, cut at top and bottom, and the halves still split at x 20.
    QTest::newRow("crop tall") << 3 << QSize(8, 40) << QStringList{"5,20=r", "35,20=g", "10,0=r"};
    // 7 is none of the drawing types, so only the background is painted.
    QTest::newRow("unknown type: no image") << 7 << QSize(20, 10) << QStringList{"5,20=b", "35,20=b"};
    // A null image, with drawBgWhenNull not set, leaves the canvas untouched.
    QTest::newRow("null image: nothing") << 2 << QSize() << QStringList{"5,20=c", "20,20=c"};
}

void tst_ViewDrawing::fitting()
{
    QFETCH(int, type);
    QFETCH(QSize, imageSize);
    QFETCH(QStringList, samples);

    QImage image = imageSize.isValid() ? twoColourImage(imageSize.width(), imageSize.height()) : QImage();
    ImageDrawInfo info;
    info.bgColor = Qt::blue;
    // A fully transparent fgColor changes no pixel, so the samples see only the image and the
    // background.
    info.fgColor = QColor(0, 0, 0, 0);
    Canvas canvas(QSize(40, 40));
    QRNViewDrawDelegate::drawViewImage(&canvas.painter, &image, QRect(0, 0, 40, 40),
                                       QRNViewDrawDelegate::drawPhotoType(type), &info);
    // drawViewImage is expected to set the image's device pixel ratio to 2 as a side effect.
    if (!image.isNull())
        QCOMPARE(image.devicePixelRatio(), 2.0);
    for (const QString& sample : samples) {
        const QStringList parts = sample.split('=');
        const QStringList xy = parts[0].split(',');
        // For example, "35,20=g" expects green at (35,20). Any letter other than r, g or b means
        // the canvas colour.
        const QChar c = parts[1][0];
        const QColor expected = c == 'r' ? QColor(Qt::red)
            : c == 'g'                   ? QColor(Qt::green)
            : c == 'b'                   ? QColor(Qt::blue)
                                         : kCanvas;
        QCOMPARE(canvas.at(xy[0].toInt(), xy[1].toInt()), expected);
    }
}

void tst_ViewDrawing::marginsKeepSixteenBits()
{
    QRNViewDrawDelegate drawer;
    // Margins are kept in 16 signed bits: 70000 reads back as 70000 - 65536 = 4464 and 65535 as
    // -1, while -1 and 5 are kept as they are.
    drawer.setImageMargins(70000, -1, 5, 65535);
    QCOMPARE(drawer.ImageMargins(), QMargins(70000 - 65536, -1, 5, -1));
    drawer.setImageMargins(QMargins(1, 2, 3, 4));
    QStyleOptionViewItem option;
    option.rect = QRect(10, 10, 100, 50);
    // With margins 1,2,3,4 the rect (10,10)-(109,59) shrinks to (11,12)-(106,55): the left and top
    // edges move in by 1 and 2, the right and bottom by 3 and 4.
    QCOMPARE(drawer.getImgDrawRect(option, QModelIndex()), QRect(QPoint(11, 12), QPoint(106, 55)));

    // A null image with the background wanted still gets background and overlay.
    QImage null;
    ImageDrawInfo info;
    info.drawBgWhenNull = true;
    info.bgColor = Qt::blue;
    info.fgColor = QColor(255, 0, 0, 255);
    Canvas canvas;
    QRNViewDrawDelegate::drawViewImage(&canvas.painter, &null, QRect(0, 0, 40, 20), QRNViewDrawDelegate::PhotoFit, &info);
    // The opaque red overlay is drawn over the blue background, so red shows at (10,10).
    QCOMPARE(canvas.at(10, 10), QColor(Qt::red));
}

QTEST_MAIN(tst_ViewDrawing)
#include "tst_ViewDrawing.moc"
