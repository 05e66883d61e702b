// The geometry of a combined block's children: from the block's turned rectangle to the frame
// and back, for pictures and texts, and the cases that leave a record as it was.
#include "playback/effects/QBaseCombinedMediaManager.h"
#include "playback/effects/QRNGeometryInfo.h"
#include "playback/values/QImageWatermarkInfo.h"
#include "playback/values/QTextWatermarkInfo.h"

#include <QtTest>

// Registering QRNGeometryInfo as a metatype lets it serve as a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(QRNGeometryInfo)

namespace {

// Builds the image record that plays the combined parent; only its turn, corner and size are set,
// all other fields keep their defaults.
QImageWatermarkInfo parentAt(qint32 angle, double x, double y, double w, double h)
{
    QImageWatermarkInfo parent;
    parent.angle = angle;
    parent.xpos = x;
    parent.ypos = y;
    parent.width = w;
    parent.height = h;
    return parent;
}

// Child geometry relative to the parent, with one percentage for both scales; the default of 100
// leaves sizes as they are.
QRNGeometryInfo picture(qint32 angle, double x, double y, double w, double h, double scale = 100)
{
    QRNGeometryInfo g;
    g.angle = angle;
    g.x = x;
    g.y = y;
    g.w = w;
    g.h = h;
    g.scaleX = g.scaleY = scale;
    return g;
}

// An absolute tolerance, since the expected values mix in the 1280 / 720 aspect ratio and do not
// come out exact in floating point.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

} // namespace

class tst_QBaseCombinedMediaManager : public QObject
{
    Q_OBJECT

private slots:
    void pictureToFrame_data();
    void pictureToFrame();
    void pictureBackToParent();
    void scaleIsMultipliedBothWays();
    void textScales_data();
    void textScales();
    void unconvertibleRecordsStayAsTheyWere();
};

// The child's geometry is relative to the parent; the expected columns are fractions of the frame.
void tst_QBaseCombinedMediaManager::pictureToFrame_data()
{
    QTest::addColumn<qint32>("parentAngle");
    QTest::addColumn<QRNGeometryInfo>("child");
    QTest::addColumn<qint32>("angle");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");

    // Parent at (0.2, 0.1), 0.4 x 0.6 of a 1280 x 720 frame.
    QTest::newRow("upright") << 0 << picture(10, 0.25, 0.5, 0.5, 0.5) << 10 << 0.2 + 0.1 << 0.1 + 0.3 << 0.2
                             << 0.3;
    // At 200 % the size doubles, 0.5 × 0.4 × 2 = 0.4 and 0.25 × 0.6 × 2 = 0.3, while a zero offset
    // leaves the child on the parent's corner.
    QTest::newRow("upright at 200 %") << 0 << picture(0, 0, 0, 0.5, 0.25, 200) << 0 << 0.2 << 0.1 << 0.4 << 0.3;
    // Turned a quarter: the offset along the parent's width runs down the frame, stretched
    // from frame widths into frame heights.
    QTest::newRow("turned 90") << 90 << picture(0, 0.5, 0, 1, 1) << 90 << 0.2 << 0.1 + 0.5 * 0.4 * 1280 / 720
                               << 0.4 << 0.6;
    // The offset along the parent's height runs leftward: 0.5 × 0.6 frame heights become 0.3 × 720
    // / 1280 frame widths taken off x. The angles add, 5 + 90 = 95, and the size is not swapped.
    QTest::newRow("turned 90, down the height") << 90 << picture(5, 0, 0.5, 1, 1) << 95
                                                << 0.2 - 0.5 * 0.6 * 720 / 1280 << 0.1 << 0.4 << 0.6;
    // Half a turn points the offsets back: x = 0.2 − 0.5 × 0.4 = 0 and y = 0.1 − 0.5 × 0.6 = −0.2,
    // a result allowed outside the frame.
    QTest::newRow("turned 180") << 180 << picture(0, 0.5, 0.5, 1, 1) << 180 << 0.2 - 0.2 << 0.1 - 0.3 << 0.4 << 0.6;
}

void tst_QBaseCombinedMediaManager::pictureToFrame()
{
    QFETCH(qint32, parentAngle);
    QFETCH(QRNGeometryInfo, child);
    const QImageWatermarkInfo parent = parentAt(parentAngle, 0.2, 0.1, 0.4, 0.6);
    // The geometry overload converts the child in place and reports success.
    QVERIFY(QBaseCombinedMediaManager::calcGeometryToSource(child, &parent, 1280, 720));
    QTEST(child.angle, "angle");
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, w);
    QFETCH(double, h);
    // On failure the message shows the coordinates actually reached.
    QVERIFY2(near(child.x, x) && near(child.y, y), qPrintable(QString("(%1, %2)").arg(child.x).arg(child.y)));
    QVERIFY(near(child.w, w) && near(child.h, h));

    // The record form writes back the same geometry but never the scales.
    QImageWatermarkInfo record;
    record.angle = 0;
    record.xpos = 0.5;
    record.ypos = 0;
    record.width = record.height = 1;
    record.scale_x = record.scale_y = 50;
    const QImageWatermarkInfo turned = parentAt(90, 0.2, 0.1, 0.4, 0.6);
    // The record overload takes pointers; its parent is the one in the "turned 90" row.
    QVERIFY(QBaseCombinedMediaManager::calcGeometryToSource(&record, &turned, 1280, 720));
    QCOMPARE(record.angle, 90);
    QVERIFY(near(record.ypos, 0.1 + 0.5 * 0.4 * 1280 / 720));
    // The width still takes the record's scale, 1 × 0.4 × 50 % = 0.2, though the scale fields
    // themselves stay 50.
    QVERIFY(near(record.width, 0.2));
    QCOMPARE(record.scale_x, 50.0);
}

void tst_QBaseCombinedMediaManager::pictureBackToParent()
{
    const QImageWatermarkInfo parent = parentAt(90, 0.2, 0.1, 0.4, 0.6);
    QRNGeometryInfo g = picture(30, 0.5, 0.25, 0.5, 0.5);
    QVERIFY(QBaseCombinedMediaManager::calcGeometryToSource(g, &parent, 1280, 720));
    // The parent's quarter turn adds to the child's: 30 + 90 = 120.
    QCOMPARE(g.angle, 120);
    // The relative conversion undoes the source conversion exactly at 100 %.
    QVERIFY(QBaseCombinedMediaManager::calcGeometryToRelative(g, &parent, 1280, 720));
    QCOMPARE(g.angle, 30);
    QVERIFY(near(g.x, 0.5) && near(g.y, 0.25));
    QVERIFY(near(g.w, 0.5) && near(g.h, 0.5));

    // The angle comes back within 0 to 359, whatever the parent's turn.
    QRNGeometryInfo small = picture(10, 0, 0, 1, 1);
    QVERIFY(QBaseCombinedMediaManager::calcGeometryToRelative(small, &parent, 1280, 720));
    // 10 − 90 = −80 is brought into range as 280.
    QCOMPARE(small.angle, 280);
}

void tst_QBaseCombinedMediaManager::scaleIsMultipliedBothWays()
{
    // Not inverse away from 100 %: both directions multiply by the scale.
    const QImageWatermarkInfo parent = parentAt(0, 0, 0, 0.5, 0.5);
    QRNGeometryInfo g = picture(0, 0, 0, 0.5, 0.5, 200);
    // Going out, the width is 0.5 × 0.5 × 200 % = 0.5 of the frame.
    QVERIFY(QBaseCombinedMediaManager::calcGeometryToSource(g, &parent, 1280, 720));
    QVERIFY(near(g.w, 0.5));
    QVERIFY(QBaseCombinedMediaManager::calcGeometryToRelative(g, &parent, 1280, 720));
    // Coming back, 0.5 / 0.5 × 200 % = 2.0, not the 0.5 the child started with.
    QVERIFY(near(g.w, 2.0));
}

void tst_QBaseCombinedMediaManager::textScales_data()
{
    QTest::addColumn<bool>("adopt");
    QTest::addColumn<int>("W");
    QTest::addColumn<int>("H");
    QTest::addColumn<double>("scaleX");
    QTest::addColumn<double>("scaleY");

    // Parent 0.5 x 0.5 with a reference of 320 x 180 and a frame of 1920 x 1080.
    QTest::newRow("reference, 1280 x 720") << false << 1280 << 720 << 640 * 80.0 / 320 << 80.0 * 360 / 180;
    // 0.5 × 1281 = 640.5 and 0.5 × 721 = 360.5 give the same scales as the even frame, so the
    // pixel sizes lose their fractions.
    QTest::newRow("reference, odd pixels truncated") << false << 1281 << 721 << 640 * 80.0 / 320 << 80.0 * 360 / 180;
    // With adoption, a frame of the reference frame's shape, 1280 / 720 like 1920 / 1080, leaves
    // the scale at 80.
    QTest::newRow("adopted, same shape") << true << 1280 << 720 << 80.0 << 80.0;
    // Both adopted rows agree with multiplying by (W / H) / (1920 / 1080); a square frame gives 1
    // / (16 / 9) = 0.5625.
    QTest::newRow("adopted, square frame") << true << 1080 << 1080 << 80.0 * 0.5625 << 80.0 * 0.5625;
}

void tst_QBaseCombinedMediaManager::textScales()
{
    QFETCH(bool, adopt);
    QFETCH(int, W);
    QFETCH(int, H);
    QImageWatermarkInfo parent = parentAt(0, 0.1, 0.1, 0.5, 0.5);
    // The expected scales divide by 320, so this reference width is used without its fraction.
    parent.refWidth = 320.7;
    parent.refHeight = 180;
    parent.frameWidth = 1920;
    parent.frameHeight = 1080;
    QTextWatermarkInfo text;
    text.text_angle = 0;
    text.xpos = 0.5;
    text.ypos = 0.5;
    text.boxWidth = 0.3;
    text.boxHeight = 0.1;
    text.scale_x = text.scale_y = 80;
    text.adoptCombinedScale = adopt;
    QVERIFY(QBaseCombinedMediaManager::calcGeometryToSource(&text, &parent, W, H));
    QTEST(text.scale_x, "scaleX");
    QTEST(text.scale_y, "scaleY");
    // The position maps like a picture's: 0.1 + 0.5 × 0.5 = 0.35.
    QVERIFY(near(text.xpos, 0.35) && near(text.ypos, 0.35));
    // The box keeps its size: a text's size is its scale.
    QCOMPARE(text.boxWidth, 0.3);
}

void tst_QBaseCombinedMediaManager::unconvertibleRecordsStayAsTheyWere()
{
    QImageWatermarkInfo parent = parentAt(90, 0.2, 0.1, 0.4, 0.6);
    QTextWatermarkInfo text;
    text.text_angle = 15;
    text.xpos = 0.25;
    text.ypos = 0.75;
    text.scale_x = text.scale_y = 100;
    text.adoptCombinedScale = false;
    const QTextWatermarkInfo before = text;
    // Compares the record against its snapshot taken before any attempt.
    const auto unchanged = [&] {
        return text.text_angle == before.text_angle && text.xpos == before.xpos && text.ypos == before.ypos
               && text.scale_x == before.scale_x;
    };

    parent.refWidth = 0;
    parent.refHeight = 180;
    // A zero reference width fails the conversion and leaves the text untouched.
    QVERIFY(!QBaseCombinedMediaManager::calcGeometryToSource(&text, &parent, 1280, 720));
    QVERIFY(unchanged());
    parent.refWidth = 320;
    parent.refHeight = 0;
    QVERIFY(!QBaseCombinedMediaManager::calcGeometryToSource(&text, &parent, 1280, 720));
    QVERIFY(unchanged());
    // Once adopting, the frame size is what the scale rests on, so a zero frame width fails
    // instead.
    text.adoptCombinedScale = true;
    parent.frameWidth = 0;
    parent.frameHeight = 1080;
    QVERIFY(!QBaseCombinedMediaManager::calcGeometryToSource(&text, &parent, 1280, 720));
    QVERIFY(unchanged());
    text.adoptCombinedScale = false;
    parent.refHeight = 180;
    // A zero frame width argument fails even with a usable reference.
    QVERIFY(!QBaseCombinedMediaManager::calcGeometryToSource(&text, &parent, 0, 720));
    // A missing parent fails in both directions, with the record kept.
    QVERIFY(!QBaseCombinedMediaManager::calcGeometryToSource(&text, nullptr, 1280, 720));
    QVERIFY(!QBaseCombinedMediaManager::calcGeometryToRelative(&text, nullptr, 1280, 720));
    QVERIFY(unchanged());

    // A parent without area has no inside to convert into.
    QRNGeometryInfo g = picture(0, 0.5, 0.5, 1, 1);
    const QImageWatermarkInfo flat = parentAt(0, 0.2, 0.1, 0, 0.6);
    // The relative conversion refuses the flat parent, and x keeps its 0.5.
    QVERIFY(!QBaseCombinedMediaManager::calcGeometryToRelative(g, &flat, 1280, 720));
    QCOMPARE(g.x, 0.5);
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_QBaseCombinedMediaManager)
#include "tst_QBaseCombinedMediaManager.moc"
