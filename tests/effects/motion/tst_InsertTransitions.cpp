// Insert transitions: the reached rectangles, the sliding members that move an entering layer
// and leave the mask alone, the edges on exit, and masks too small for a centre.
#include "WipeFixture.h"

#include <QtTest>

using namespace WipeFixture;

namespace {

// The pixels that are 255, as a rectangle [left, right) × [top, bottom) when they form one.
QRect lit(const Mask& mask)
{
    // box grows as the union of the 255 pixels, and count is compared with its area to tell a
    // filled rectangle from scattered pixels.
    QRect box;
    int count = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (mask.at(x, y) == 255) {
                box |= QRect(x, y, 1, 1);
                ++count;
            } else if (mask.at(x, y) != 0) {
                // Any value other than 0 or 255 returns (−1, −1, 0, 0), which no expected row
                // uses.
                return QRect(-1, -1, 0, 0);
            }
    // With no lit pixel, box and count both stay empty and the default QRect() comes back; lit
    // pixels leaving holes in their box give (−2, −2, 0, 0).
    return count == box.width() * box.height() ? box : QRect(-2, -2, 0, 0);
}

} // namespace

class tst_InsertTransitions : public QObject
{
    Q_OBJECT

private slots:
    void regions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<int>("W");
        QTest::addColumn<int>("H");
        QTest::addColumn<double>("p");
        QTest::addColumn<QRect>("shown");
        // Insert grows from the top-left corner: at 0.5 on 20 × 10 it covers 10 columns and 5
        // rows.
        QTest::newRow("corner grows") << "Insert" << true << 20 << 10 << 0.5 << QRect(0, 0, 10, 5);
        QTest::newRow("corner at the start") << "Insert" << true << 20 << 10 << 0.0 << QRect();
        QTest::newRow("corner at the end") << "Insert" << true << 20 << 10 << 1.0 << QRect(0, 0, 20, 10);
        // Both exits truncate the moving edge: 100 / 3 gives 33 for the left edge, while the right
        // edge lands on trunc(100 × 2/3) = 66, so 34 columns are hidden.
        QTest::newRow("left exit hides 33") << "Insert Left" << false << 100 << 4 << 1.0 / 3 << QRect(33, 0, 67, 4);
        QTest::newRow("right exit hides 34") << "Insert Right" << false << 100 << 4 << 1.0 / 3 << QRect(0, 0, 66, 4);
        QTest::newRow("right exit at the start") << "Insert Right" << false << 10 << 4 << 0.0 << QRect(0, 0, 10, 4);
        QTest::newRow("left exit at the end") << "Insert Left" << false << 10 << 4 << 1.0 << QRect();
        // Up keeps trunc(10 × 0.75) = 7 top rows; Down hides trunc(2.5) = 2 top rows and keeps 8.
        QTest::newRow("up exit") << "Insert Up" << false << 4 << 10 << 0.25 << QRect(0, 0, 4, 7);
        QTest::newRow("down exit") << "Insert Down" << false << 4 << 10 << 0.25 << QRect(0, 2, 4, 8);
        // Insert Center starts from a 2 × 2 block at (2, 1) on 7 × 5, not from nothing.
        QTest::newRow("centre block at the start") << "Insert Center" << true << 7 << 5 << 0.0 << QRect(2, 1, 2, 2);
        QTest::newRow("centre at the end") << "Insert Center" << true << 7 << 5 << 1.0 << QRect(0, 0, 7, 5);
        QTest::newRow("closing centre at the start") << "Insert Center 1" << false << 8 << 6 << 0.0 << QRect(0, 0, 8, 6);
        // The closing centre ends on a 2 × 2 block for even sides and on a 3 × 3 block for odd
        // ones, and a 2 × 2 mask stays whole.
        QTest::newRow("closing centre at the end, even") << "Insert Center 1" << false << 8 << 6 << 1.0
                                                         << QRect(3, 2, 2, 2);
        QTest::newRow("closing centre at the end, odd") << "Insert Center 1" << false << 7 << 5 << 1.0
                                                        << QRect(2, 1, 3, 3);
        QTest::newRow("closing centre of 2 × 2") << "Insert Center 1" << false << 2 << 2 << 1.0 << QRect(0, 0, 2, 2);
    }

    void regions()
    {
        QFETCH(QString, name);
        QFETCH(bool, enter);
        QFETCH(int, W);
        QFETCH(int, H);
        QFETCH(double, p);
        QFETCH(QRect, shown);
        Mask mask(W, H, 77);
        // maskUsed must be set for every row, including those whose shown rectangle is empty.
        QVERIFY(run(name.toLatin1().constData(), mask, enter, p).maskUsed);
        QCOMPARE(lit(mask), shown);
        QVERIFY(mask.canariesIntact());
        // Multiplied into 255 the shown pixels lose one step and the rest go to 0.
        Mask multiplied(W, H, 255);
        run(name.toLatin1().constData(), multiplied, enter, p, false);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                QCOMPARE(int(multiplied.at(x, y)), shown.contains(x, y) ? 254 : 0);
    }

    void slidesMoveOnlyTheLayer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPointF>("expected"); // x and y at e = 0.25 of a layer at (0.2, 0.3), 0.4 × 0.5
        // Each layer starts one full width or height away, against its direction, and has covered
        // e of that distance: left gives 0.2 − 0.4 + 0.25 × 0.4 = −0.1.
        QTest::newRow("left") << "Insert Left" << QPointF(0.2 - 0.4 + 0.1, 0.3);
        QTest::newRow("right") << "Insert Right" << QPointF(0.2 + 0.4 - 0.1, 0.3);
        QTest::newRow("up") << "Insert Up" << QPointF(0.2, 0.3 + 0.5 - 0.125);
        QTest::newRow("down") << "Insert Down" << QPointF(0.2, 0.3 - 0.5 + 0.125);
    }

    void slidesMoveOnlyTheLayer()
    {
        QFETCH(QString, name);
        QFETCH(QPointF, expected);
        MotionerPtr motioner = create(name.toLatin1().constData());
        motioner->SetMotionVariable(window(TimeBase::Common, true));
        Mask mask(10, 10, 77);
        WM_MN::WMMotionChangeParam layer = layerAt(0.2, 0.3, 0.4, 0.5);
        // With the mask attached, the slide moves the layer, yet the mask must stay 77 and be
        // reported unused.
        mask.attach(layer);
        const auto result = runAt(motioner.get(), layer, 0.25);
        // Positions are compared within 1e-12 because they come from floating-point sums.
        QVERIFY(qAbs(result.x - expected.x()) < 1e-12);
        QVERIFY(qAbs(result.y - expected.y()) < 1e-12);
        QVERIFY(!result.maskUsed);
        QCOMPARE(mask.row(9), QVector<int>(10, 77));
        // Without a mask the layer does not move either.
        WM_MN::WMMotionChangeParam bare = layerAt(0.2, 0.3, 0.4, 0.5);
        // The same motioner run on a layer without a mask leaves x and y exactly where they were.
        const auto still = runAt(motioner.get(), bare, 0.25);
        QCOMPARE(still.x, 0.2);
        QCOMPARE(still.y, 0.3);
    }

    // A centre needs two pixels each way; smaller masks are left as they were.
    void tinyCentresStayUnchanged()
    {
        for (const char* name : {"Insert Center", "Insert Center 1"})
            for (QSize size : {QSize(1, 5), QSize(5, 1), QSize(1, 1), QSize(0, 3)}) {
                Mask mask(size.width(), size.height(), 77);
                QVERIFY(!run(name, mask, true, 0.5).maskUsed);
                for (int y = 0; y < mask.height(); ++y)
                    QCOMPARE(mask.row(y), QVector<int>(mask.width(), 77));
                QVERIFY(mask.canariesIntact());
            }
    }

    void shapes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("p");
        QTest::addColumn<QString>("draw");
        // 0.3 × 320 = 96 and 0.3 × 180 = 54 pixels, drawn with the inclusive corners 95 and 53.
        QTest::newRow("insert 0.3") << "Insert" << 0.3 << "rectangle 0,0 95,53";
        QTest::newRow("insert 0.7") << "Insert" << 0.7 << "rectangle 0,0 223,125";
        // hW = 160, hH = 90: left = trunc(160 − 160e), right = trunc(160 + 160e).
        QTest::newRow("centre 0.3") << "Insert Center" << 0.3 << "rectangle 112,63 208,117";
        // At 0.7: trunc(160 − 112) = 48 and trunc(160 + 112) = 272, and the rows 90 ∓ 63 give 27
        // and 153.
        QTest::newRow("centre 0.7") << "Insert Center" << 0.7 << "rectangle 48,27 272,153";
    }

    void shapes()
    {
        QFETCH(QString, name);
        QFETCH(double, p);
        QFETCH(QString, draw);
        Mask mask(320, 180, 77);
        run(name.toLatin1().constData(), mask, true, p);
        const long differing = differingPixels(mask, draw);
        // A negative count means ImageMagick could not draw, so the row is skipped.
        if (differing < 0)
            QSKIP("ImageMagick is not available");
        // Up to 1000 pixels, twice the width plus the height, may differ along the outline.
        QVERIFY2(differing <= 2 * (320 + 180), qPrintable(QString::number(differing)));
    }
};

QTEST_GUILESS_MAIN(tst_InsertTransitions)
#include "tst_InsertTransitions.moc"
