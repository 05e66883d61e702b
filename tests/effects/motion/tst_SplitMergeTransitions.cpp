// Split and merge transitions: the bands at the worked progress values, the odd-size ends,
// the unclamped progress of three members, and the mirror of Split and Merge.
#include "WipeFixture.h"

#include <QtTest>

using namespace WipeFixture;

namespace {

// Indices along the axis that are 255 in the first row or column.
QVector<int> lit(const Mask& mask, bool columns)
{
    // Scans only the first row (for columns) or the first column (for rows), because bands()
    // checks separately that every line repeats it.
    QVector<int> out;
    const int L = columns ? mask.width() : mask.height();
    for (int i = 0; i < L; ++i)
        if ((columns ? mask.at(i, 0) : mask.at(0, i)) == 255)
            out << i;
    return out;
}

// Half-open: from is included and to is not.
QVector<int> range(int from, int to)
{
    QVector<int> out;
    for (int i = from; i < to; ++i)
        out << i;
    return out;
}

} // namespace

// The expected band in these rows follows half = trunc(L × p + 0.5) >> 1 as stated in shapes_data.
// Split shows 2 × half indices about the centre, and Merge shows half from each edge.
class tst_SplitMergeTransitions : public QObject
{
    Q_OBJECT

private slots:
    void bands_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("L");
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("acceleration");
        QTest::addColumn<QVector<int>>("shown");
        // For L 10 and p 0.34, trunc(3.9) = 3 and 3 >> 1 gives 1, so Split lights the centre pair
        // 4, 5 and Merge lights the edges 0 and 9.
        QTest::newRow("col split rounding") << "Col Split" << 10 << 0.34 << 0.0 << QVector<int>{4, 5};
        QTest::newRow("col merge rounding") << "Col Merge" << 10 << 0.34 << 0.0 << QVector<int>{0, 9};
        QTest::newRow("row split rounding") << "Row Split" << 10 << 0.34 << 0.0 << QVector<int>{4, 5};
        QTest::newRow("row merge rounding") << "Row Merge" << 10 << 0.34 << 0.0 << QVector<int>{0, 9};
        // For L 11 at the end, trunc(11.5) = 11 and 11 >> 1 gives 5: Split lights 10 indices and
        // leaves index 10 dark, while Merge leaves the centre index 5 dark.
        QTest::newRow("col split odd end") << "Col Split" << 11 << 1.0 << 0.0 << range(0, 10);
        QTest::newRow("row split odd end") << "Row Split" << 11 << 1.0 << 0.0 << range(0, 10);
        QTest::newRow("col merge odd end") << "Col Merge" << 11 << 1.0 << 0.0 << (range(0, 5) + range(6, 11));
        QTest::newRow("row merge odd end") << "Row Merge" << 11 << 1.0 << 0.0 << (range(0, 5) + range(6, 11));
        // For an even L 10, trunc(10.5) >> 1 gives 5, so the whole line is lit.
        QTest::newRow("even end") << "Col Merge" << 10 << 1.0 << 0.0 << range(0, 10);
        QTest::newRow("start") << "Row Split" << 10 << 0.0 << 0.0 << QVector<int>{};
        // An acceleration of 3.0 at 0.2 is expected to light nothing at all.
        QTest::newRow("negative progress, col split") << "Col Split" << 10 << 0.2 << 3.0 << QVector<int>{};
        QTest::newRow("negative progress, row merge") << "Row Merge" << 10 << 0.2 << 3.0 << QVector<int>{};
    }

    void bands()
    {
        QFETCH(QString, name);
        QFETCH(int, L);
        QFETCH(double, p);
        QFETCH(double, acceleration);
        QFETCH(QVector<int>, shown);
        const bool columns = name.startsWith("Col");
        // The cross size of 3 is arbitrary and only gives the band something to repeat across.
        Mask mask(columns ? L : 3, columns ? 3 : L, 77);
        // The arguments after p are: write rather than multiply, no following layer, and the
        // acceleration.
        QVERIFY(run(name.toLatin1().constData(), mask, true, p, true, nullptr, acceleration).maskUsed);
        QCOMPARE(lit(mask, columns), shown);
        // The same band in every row (or column), and only 0 and 255.
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                QCOMPARE(int(mask.at(x, y)), columns ? int(mask.at(x, 0)) : int(mask.at(0, y)));
        QVERIFY(mask.canariesIntact());
    }

    void multiplyAndEmptyWindow()
    {
        Mask mask(8, 3, 255);
        // trunc(8 × 0.5 + 0.5) >> 1 gives 2, so two columns at each edge are lit and multiply 255
        // into 254, while the middle four become 0.
        run("Col Merge", mask, true, 0.5, false); // half = 2
        QCOMPARE(mask.row(2), (QVector<int>{254, 254, 0, 0, 0, 0, 254, 254}));
        for (const char* name : {"Col Split", "Col Merge", "Row Split", "Row Merge"}) {
            Mask empty(10, 10, 77);
            runEmptyWindow(name, empty, true);
            // A window of no time is complete at once, so the last row is fully lit for every
            // member.
            QCOMPARE(empty.row(9), QVector<int>(10, 255));
        }
    }

    // An entering Merge at e shows what an exiting Split shows at 1 − e.
    void mergeMirrorsSplit()
    {
        for (const auto& pair : {std::make_pair("Col Split", "Col Merge"), std::make_pair("Row Split", "Row Merge")})
            for (double p : {0.2, 0.5, 0.8}) {
                Mask split(100, 60, 77), merge(100, 60, 77);
                run(pair.first, split, false, 1 - p);
                run(pair.second, merge, true, p);
                int differing = 0;
                for (int y = 0; y < 60; ++y)
                    for (int x = 0; x < 100; ++x)
                        differing += split.at(x, y) != merge.at(x, y);
                // Rounding at the band edges may differ by about a line, so up to 200 differing
                // pixels are allowed.
                QVERIFY2(differing <= 2 * 100, qPrintable(QString("%1 at %2: %3").arg(pair.second).arg(p).arg(differing)));
            }
    }

    void shapes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("p");
        QTest::addColumn<QString>("draw");
        // half = trunc(L·e + 0.5) >> 1: columns 96 / 224 → 48 / 112; rows 54 / 126 → 27 / 63.
        QTest::newRow("col split 0.3") << "Col Split" << 0.3 << "rectangle 112,0 207,179";
        // 320 × 0.7 = 224 gives half 112, so the band spans 160 − 112 = 48 through 271.
        QTest::newRow("col split 0.7") << "Col Split" << 0.7 << "rectangle 48,0 271,179";
        QTest::newRow("row split 0.3") << "Row Split" << 0.3 << "rectangle 0,63 319,116";
        // At 0.3 half is 48, so the two edge bands are 0–47 and 272–319.
        QTest::newRow("col merge 0.3") << "Col Merge" << 0.3 << "rectangle 0,0 47,179 rectangle 272,0 319,179";
        // 180 × 0.7 = 126 gives half 63, so rows 0–62 and 117–179 are lit.
        QTest::newRow("row merge 0.7") << "Row Merge" << 0.7 << "rectangle 0,0 319,62 rectangle 0,117 319,179";
    }

    void shapes()
    {
        QFETCH(QString, name);
        QFETCH(double, p);
        QFETCH(QString, draw);
        Mask mask(320, 180, 77);
        run(name.toLatin1().constData(), mask, true, p);
        const long differing = differingPixels(mask, draw);
        // A negative count means the drawing tool could not run.
        if (differing < 0)
            QSKIP("ImageMagick is not available");
        // The tolerance of 2 × (W + H) allows about a one-pixel disagreement along the drawn
        // outlines.
        QVERIFY2(differing <= 2 * (320 + 180), qPrintable(QString::number(differing)));
    }
};

QTEST_GUILESS_MAIN(tst_SplitMergeTransitions)
#include "tst_SplitMergeTransitions.moc"
