// Rounded mark: corner images, widget sizes, placement on the parent, painted parts and mark mode.
#include "widgets/controls/QRNRoundedMarkWgt.h"

#include "RecordingPaintDevice.h"

#include <QtTest>

namespace {

QString rectText(const QRectF& r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QStringList imagePieces(QWidget& widget)
{
    RecordingPaintDevice device(widget.size());
    widget.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    QStringList out;
    for (const PaintCall& c : device.callsOf(PaintCall::Image))
        out << rectText(c.target) + " " + rectText(c.source);
    return out;
}

} // namespace

class tst_QRNRoundedMarkWgt : public QObject
{
    Q_OBJECT
private slots:
    void roundedImageFactory();
    void sizeAndPlacement_data();
    void sizeAndPlacement();
    void ownImageAndMissingFile();
    void markModeTakesTheMouse();
};

void tst_QRNRoundedMarkWgt::roundedImageFactory()
{
    const QColor outside(26, 28, 38);
    const QImage image = QRNRoundedMarkWgt::createRoundedImage(QSize(140, 140), 4, outside, Qt::transparent);
    QCOMPARE(image.size(), QSize(280, 280));
    QCOMPARE(image.devicePixelRatio(), 1.0);
    // Corners of radius 8 pixels: the very corner is the outside colour, inside the curve is clear.
    QCOMPARE(image.pixel(0, 0), outside.rgb());
    QCOMPARE(image.pixel(279, 279), outside.rgb());
    QCOMPARE(qAlpha(image.pixel(8, 8)), 0);
    QCOMPARE(qAlpha(image.pixel(140, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(140, 140)), 0);
}

void tst_QRNRoundedMarkWgt::sizeAndPlacement_data()
{
    QTest::addColumn<int>("location");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("placed"); // in a 100 x 60 parent
    QTest::addColumn<QStringList>("pieces");

    // The generated image is 20 x 20 logical: corner pieces of 6 x 6.
    QTest::newRow("top left") << int(QRNRoundedMarkWgt::RL_TopLeft) << QSize(6, 6) << QPoint(0, 0)
                              << QStringList{"0,0,6,6 0,0,12,12"};
    QTest::newRow("top right") << int(QRNRoundedMarkWgt::RL_TopRight) << QSize(6, 6) << QPoint(94, 0)
                               << QStringList{"0,0,6,6 28,0,12,12"};
    QTest::newRow("bottom left") << int(QRNRoundedMarkWgt::RL_BottomLeft) << QSize(6, 6) << QPoint(0, 54)
                                 << QStringList{"0,0,6,6 0,28,12,12"};
    QTest::newRow("bottom right") << int(QRNRoundedMarkWgt::RL_BottomRight) << QSize(6, 6) << QPoint(94, 54)
                                  << QStringList{"0,0,6,6 28,28,12,12"};
    // The whole image, never moved, drawn as nine parts (corners of a third of 20).
    QTest::newRow("whole") << int(QRNRoundedMarkWgt::RL_Whole) << QSize(20, 20) << QPoint(3, 4) << QStringList();
    // Any other value: a corner-sized widget showing the whole image, never moved.
    QTest::newRow("other value") << 3 << QSize(6, 6) << QPoint(3, 4) << QStringList{"0,0,6,6 0,0,40,40"};
}

void tst_QRNRoundedMarkWgt::sizeAndPlacement()
{
    QFETCH(int, location);
    QFETCH(QSize, size);
    QFETCH(QPoint, placed);
    QFETCH(QStringList, pieces);

    QWidget parent;
    parent.resize(40, 40);
    QRNRoundedMarkWgt mark(&parent);
    mark.move(3, 4);
    const QSize initial = mark.size();
    mark.setMarkColor(QColor(1, 2, 3));
    QCOMPARE(mark.size(), initial); // nothing resizes before a location or image is set

    mark.setRoundedLocation(QRNRoundedMarkWgt::RLocation(location));
    QCOMPARE(mark.size(), size);
    QCOMPARE(mark.pos(), QPoint(3, 4)); // it moves with the parent's next show or resize
    parent.resize(100, 60);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QCOMPARE(mark.pos(), placed);

    const QStringList drawn = imagePieces(mark);
    if (location == QRNRoundedMarkWgt::RL_Whole)
        QCOMPARE(drawn.size(), 9);
    else
        QCOMPARE(drawn, pieces);
    // The generated corner takes the mark colour.
    QCOMPARE(mark.getRoundedImage()->pixel(0, 0), QColor(1, 2, 3).rgb());
}

void tst_QRNRoundedMarkWgt::ownImageAndMissingFile()
{
    QTemporaryDir dir;
    QRNRoundedMarkWgt mark(QRNRoundedMarkWgt::RL_BottomRight, Qt::white);
    mark.setRoundedImage(dir.filePath("missing.png"));
    QVERIFY(mark.getRoundedImage() != nullptr); // still the generated corner
    QCOMPARE(mark.getRoundedImage()->size(), QSize(40, 40));

    QImage own(120, 60, QImage::Format_ARGB32);
    own.fill(Qt::red);
    const QString path = dir.filePath("own.png");
    QVERIFY(own.save(path));
    mark.setRoundedImage(path);
    QCOMPARE(mark.getRoundedImage()->size(), QSize(120, 60));
    QCOMPARE(mark.getRoundedImage()->devicePixelRatio(), 2.0);
    QCOMPARE(mark.size(), QSize(20, 10));
    // Bottom right: the last cw x ch logical pixels of the 60 x 30 image.
    QCOMPARE(imagePieces(mark), QStringList{"0,0,20,10 80,40,40,20"});
}

void tst_QRNRoundedMarkWgt::markModeTakesTheMouse()
{
    QWidget parent;
    parent.resize(100, 60);
    QRNRoundedMarkWgt mark(QRNRoundedMarkWgt::RL_TopLeft, Qt::white, &parent);
    QVERIFY(mark.testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(mark.testAttribute(Qt::WA_TranslucentBackground));

    mark.setUseMarkMode(true);
    QVERIFY(!mark.testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(!mark.testAttribute(Qt::WA_TranslucentBackground));
    mark.setRoundedLocation(QRNRoundedMarkWgt::RL_TopLeft);
    QCOMPARE(mark.size(), QSize(6, 6));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    mark.grab();
    // The mask keeps the black corner outside the curve and cuts the white inside away.
    QVERIFY(mark.mask().contains(QPoint(0, 0)));
    QVERIFY(!mark.mask().contains(QPoint(5, 5)));

    mark.setUseMarkMode(false);
    QVERIFY(mark.testAttribute(Qt::WA_TransparentForMouseEvents));
}

QTEST_MAIN(tst_QRNRoundedMarkWgt)
#include "tst_QRNRoundedMarkWgt.moc"
