// Cross split and merge: the cross bounds on the worked frames, the odd-odd corner pixel,
// the mirror of the two members, the ends and the shapes against drawings.
#include "WipeFixture.h"

#include <QtTest>

using namespace WipeFixture;

namespace {

// The mask of a cross [x0, x1) × all rows plus all columns × [y0, y1), given `cross` inside.
bool isCross(const Mask& mask, int x0, int x1, int y0, int y1, int cross)
{
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const bool inCross = (x >= x0 && x < x1) || (y >= y0 && y < y1);
            if (mask.at(x, y) != (inCross ? cross : 255 - cross))
                return false;
        }
    return true;
}

} // namespace

class tst_CrossSplitMergeTransitions : public QObject
{
    Q_OBJECT

private slots:
    void bounds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("W");
        QTest::addColumn<int>("H");
        QTest::addColumn<double>("p");
        QTest::addColumn<QRect>("cross"); // x0, y0 and the sizes x1 − x0, y1 − y0
        QTest::newRow("split 11 × 7") << "Cross Split" << 11 << 7 << 0.5 << QRect(QPoint(2, 1), QPoint(6, 3));
        QTest::newRow("merge 11 × 7") << "Cross Merge" << 11 << 7 << 0.5 << QRect(QPoint(3, 2), QPoint(7, 4));
        QTest::newRow("split 100 × 60 at 0.3") << "Cross Split" << 100 << 60 << 0.3
                                               << QRect(QPoint(35, 21), QPoint(64, 38));
        QTest::newRow("merge 100 × 60 at 0.7") << "Cross Merge" << 100 << 60 << 0.7
                                               << QRect(QPoint(35, 21), QPoint(64, 38));
    }

    void bounds()
    {
        QFETCH(QString, name);
        QFETCH(int, W);
        QFETCH(int, H);
        QFETCH(double, p);
        QFETCH(QRect, cross);
        const bool split = name == "Cross Split";
        for (bool enter : {true, false}) {
            Mask mask(W, H, 77);
            QVERIFY(run(name.toLatin1().constData(), mask, enter, p).maskUsed);
            const int A = enter ? 255 : 0;
            QVERIFY(isCross(mask, cross.left(), cross.right() + 1, cross.top(), cross.bottom() + 1,
                            split ? A : 255 - A));
            QVERIFY(mask.canariesIntact());
        }
    }

    void ends()
    {
        for (const char* name : {"Cross Split", "Cross Merge"})
            for (bool enter : {true, false}) {
                const int A = enter ? 255 : 0;
                Mask start(14, 8, 77), end(14, 8, 77), empty(14, 8, 77), multiplied(14, 8, 255);
                run(name, start, enter, 0.0);
                run(name, end, enter, 1.0);
                runEmptyWindow(name, empty, enter);
                run(name, multiplied, enter, 1.0, false);
                for (int y = 0; y < 8; ++y) {
                    QCOMPARE(start.row(y), QVector<int>(14, 255 - A));
                    QCOMPARE(end.row(y), QVector<int>(14, A));
                    QCOMPARE(empty.row(y), QVector<int>(14, A));
                    QCOMPARE(multiplied.row(y), QVector<int>(14, A == 255 ? 254 : 0));
                }
            }
        // Odd both ways the split leaves its bottom-right pixel at B.
        Mask odd(11, 7, 77);
        run("Cross Split", odd, true, 1.0);
        QCOMPARE(int(odd.at(10, 6)), 0);
        QCOMPARE(int(odd.at(9, 6)), 255);
        QCOMPARE(int(odd.at(10, 5)), 255);
    }

    void shapes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("p");
        QTest::addColumn<QString>("draw");
        // Split: x0 = trunc(160 (1 − e)), x1 = trunc(160 (1 + e)), likewise rows with 90.
        QTest::newRow("split 0.3") << "Cross Split" << 0.3 << "rectangle 112,0 207,179 rectangle 0,63 319,116";
        QTest::newRow("split 0.7") << "Cross Split" << 0.7 << "rectangle 48,0 271,179 rectangle 0,27 319,152";
        // Merge: corner blocks of (W − LW) / 2 by (H − LH) / 2 with LW = trunc(320 (1 − e)).
        QTest::newRow("merge 0.3") << "Cross Merge" << 0.3
                                   << "rectangle 0,0 47,26 rectangle 272,0 319,26 rectangle 0,153 47,179 "
                                      "rectangle 272,153 319,179";
        QTest::newRow("merge 0.7") << "Cross Merge" << 0.7
                                   << "rectangle 0,0 111,62 rectangle 208,0 319,62 rectangle 0,117 111,179 "
                                      "rectangle 208,117 319,179";
    }

    void shapes()
    {
        QFETCH(QString, name);
        QFETCH(double, p);
        QFETCH(QString, draw);
        Mask mask(320, 180, 77);
        run(name.toLatin1().constData(), mask, true, p);
        const long differing = differingPixels(mask, draw);
        if (differing < 0)
            QSKIP("ImageMagick is not available");
        QVERIFY2(differing <= 2 * (320 + 180), qPrintable(QString::number(differing)));
    }
};

QTEST_GUILESS_MAIN(tst_CrossSplitMergeTransitions)
#include "tst_CrossSplitMergeTransitions.moc"
