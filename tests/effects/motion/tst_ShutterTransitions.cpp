// Shutter transitions: blade sizes and counts, the remainder strip, the size guards, exit and
// multiplied masks.
#include "PatternFixture.h"

#include <QtTest>

using namespace PatternFixture;

// Each test runs a named shutter member on a Mask through the fixture's run, then checks every
// pixel against blade arithmetic done here, and checks that the canaries around the buffer are
// untouched.
class tst_ShutterTransitions : public QObject
{
    Q_OBJECT

private slots:
    // blade: blade size; blades: their count; rest: the remainder strip; open: the opening.
    void blades_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<int>("side");
        QTest::addColumn<double>("p");
        QTest::addColumn<int>("blade");
        QTest::addColumn<int>("blades");
        QTest::addColumn<int>("rest");
        QTest::addColumn<int>("open");
        // Side 24 splits into 12 blades of 2 with no remainder, and half open gives an opening of
        // 1, so a row is reached when y % 2 < 1, which means the even rows.
        QTest::newRow("H 24, half open: even rows") << true << 24 << 0.5 << 2 << 12 << 0 << 1;
        QTest::newRow("H 35, half open, remainder row reached") << true << 35 << 0.5 << 2 << 17 << 1 << 1;
        QTest::newRow("H 1080") << true << 1080 << 0.5 << 90 << 12 << 0 << 45;
        // 500 = 12 × 41 + 8, and at 0.3 the opening is 12, which matches 41 × 0.3 = 12.3 with the
        // fraction dropped; the 8-row remainder strip is reached up to min(12, 8) = 8.
        QTest::newRow("H 500, remainder cut short") << true << 500 << 0.3 << 41 << 12 << 8 << 12;
        QTest::newRow("H 500 closed") << true << 500 << 0.0 << 41 << 12 << 8 << 0;
        QTest::newRow("H 500 open, remainder too") << true << 500 << 1.0 << 41 << 12 << 8 << 41;
        // 1366 = 16 × 85 + 6, and the opening 21 is 85 × 0.25 = 21.25 truncated.
        QTest::newRow("W 1366") << false << 1366 << 0.25 << 85 << 16 << 6 << 21;
        QTest::newRow("W 47") << false << 47 << 0.5 << 2 << 23 << 1 << 1;
        QTest::newRow("W 32") << false << 32 << 1.0 << 2 << 16 << 0 << 2;
    }

    void blades()
    {
        QFETCH(bool, horizontal);
        QFETCH(int, side);
        QFETCH(double, p);
        QFETCH(int, blade);
        QFETCH(int, blades);
        QFETCH(int, rest);
        QFETCH(int, open);
        // Checks the data row itself, because blades and remainder must tile the side exactly or
        // the expected map below would misplace pixels.
        QCOMPARE(blades * blade + rest, side);
        const char* name = horizontal ? "Horizontal Shutter" : "Vertical Shutter";
        for (bool enter : {true, false}) {
            // Only the axis the blades run along matters, so the cross size (7 or 5) is arbitrary.
            Mask mask(horizontal ? 7 : side, horizontal ? side : 5, 77);
            QVERIFY(run(name, mask, enter, p).maskUsed);
            // A reached pixel is 255 when entering and 0 when leaving, and an unreached pixel
            // takes the complement.
            const int R = enter ? 255 : 0;
            for (int y = 0; y < mask.height(); ++y)
                for (int x = 0; x < mask.width(); ++x) {
                    const int along = horizontal ? y : x;
                    // Gives the offset inside the pixel's blade, or past the last full blade the
                    // offset into the remainder strip.
                    const int inBlade = along < blades * blade ? along % blade : along - blades * blade;
                    // The remainder strip cannot open wider than itself.
                    const int limit = along < blades * blade ? open : qMin(open, rest);
                    QCOMPARE(int(mask.at(x, y)), inBlade < limit ? R : 255 - R);
                }
            QVERIFY(mask.canariesIntact());
        }
    }

    void smallFramesStayUnchanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        // The blade rows show that 24 rows and 32 columns work, so these sizes sit just below that
        // and must leave the mask at 77 and report maskUsed false.
        QTest::newRow("23 rows") << "Horizontal Shutter" << QSize(100, 23);
        QTest::newRow("no rows") << "Horizontal Shutter" << QSize(100, 0);
        QTest::newRow("31 columns") << "Vertical Shutter" << QSize(31, 100);
        QTest::newRow("no columns") << "Vertical Shutter" << QSize(0, 100);
    }

    void smallFramesStayUnchanged()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        Mask mask(size.width(), size.height(), 77);
        QVERIFY(!run(name.toLatin1().constData(), mask, true, 0.5).maskUsed);
        QVERIFY(uniform(mask, 77));
        QVERIFY(mask.canariesIntact());
    }

    // Multiplied into 255 a reached pixel loses one step and an unreached one goes to 0.
    void multiplies()
    {
        Mask rows(3, 24, 255);
        run("Horizontal Shutter", rows, true, 0.5, false);
        // Row 0 is reached and multiplies 255 × 255 into (65025 + 254) >> 8 = 254, while the
        // unreached row 1 goes to 0.
        QCOMPARE(rows.row(0), QVector<int>(3, 254));
        QCOMPARE(rows.row(1), QVector<int>(3, 0));
        Mask columns(32, 2, 255);
        run("Vertical Shutter", columns, false, 0.5, false);
        // When leaving at width 32 and 0.5 the blades are 2 wide with an opening of 1, so the
        // reached even columns become 0 and the odd columns become 255 multiplied, which is 254.
        QCOMPARE(columns.row(1).mid(0, 4), (QVector<int>{0, 254, 0, 254}));
    }
};

QTEST_GUILESS_MAIN(tst_ShutterTransitions)
#include "tst_ShutterTransitions.moc"
