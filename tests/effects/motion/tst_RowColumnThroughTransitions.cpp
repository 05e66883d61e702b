// Row and column through: the alternating bands and strips on the worked frames, the frames
// too tall for a strip or without rows, and the ends.
#include "WipeFixture.h"

#include <QtTest>

using namespace WipeFixture;

namespace {

// For each band of rows (Row Through) or strip of columns (Col Through): the index it starts
// at, read from the mask as runs of equal rows or columns.
QVector<int> runStarts(const Mask& mask, bool columns)
{
    QVector<int> out;
    const int L = columns ? mask.width() : mask.height();
    auto line = [&](int i) {
        QVector<int> v;
        const int M = columns ? mask.height() : mask.width();
        for (int j = 0; j < M; ++j)
            v << (columns ? mask.at(i, j) : mask.at(j, i));
        return v;
    };
    for (int i = 0; i < L; ++i)
        if (i == 0 || line(i) != line(i - 1))
            out << i;
    return out;
}

} // namespace

class tst_RowColumnThroughTransitions : public QObject
{
    Q_OBJECT

private slots:
    void rowThrough()
    {
        Mask mask(100, 60, 77);
        QVERIFY(run("Row Through", mask, true, 0.5).maskUsed);
        QVector<int> left(100, 0), right(100, 0);
        for (int x = 0; x < 50; ++x)
            left[x] = right[x + 50] = 255;
        for (int y = 0; y < 60; ++y)
            QCOMPARE(mask.row(y), (y / 10) % 2 == 0 ? left : right);

        Mask low(100, 5, 77); // every row in the last band, filled from the right
        run("Row Through", low, true, 0.5);
        for (int y = 0; y < 5; ++y)
            QCOMPARE(low.row(y), right);

        Mask tall(100, 500, 77); // five bands of 83 rows, the last of 85 from the right
        run("Row Through", tall, true, 0.5);
        QCOMPARE(runStarts(tall, false), (QVector<int>{0, 83, 166, 249, 332, 415}));
        QCOMPARE(tall.row(499), right);
        QCOMPARE(tall.row(414), left);
    }

    void colThrough_data()
    {
        QTest::addColumn<int>("W");
        QTest::addColumn<int>("H");
        QTest::addColumn<QVector<int>>("starts"); // strip starts at e = 0.5
        QVector<int> tens, sevens;
        for (int s = 0; s < 10; ++s)
            tens << 10 * s;
        for (int s = 0; s < 7; ++s)
            sevens << 102 * s;
        QTest::newRow("100 × 60") << 100 << 60 << tens;
        QTest::newRow("720 × 576, last strip wider") << 720 << 576 << sevens;
        QTest::newRow("100 × 600, one strip") << 100 << 600 << QVector<int>{0};
    }

    void colThrough()
    {
        QFETCH(int, W);
        QFETCH(int, H);
        QFETCH(QVector<int>, starts);
        Mask mask(W, H, 77);
        QVERIFY(run("Col Through", mask, true, 0.5).maskUsed);
        QCOMPARE(runStarts(mask, true), starts);
        const int o = H / 2;
        for (int s = 0; s < starts.size(); ++s) {
            const int x = starts[s];
            QCOMPARE(int(mask.at(x, 0)), s % 2 == 0 ? 255 : 0);
            QCOMPARE(int(mask.at(x, o - 1)), s % 2 == 0 ? 255 : 0);
            QCOMPARE(int(mask.at(x, o)), s % 2 == 0 ? 0 : 255);
            QCOMPARE(int(mask.at(x, H - 1)), s % 2 == 0 ? 0 : 255);
        }
        QVERIFY(mask.canariesIntact());
    }

    // Too tall for a strip, or no rows at all: the mask and its state stay as they were.
    void colThroughWithoutStrips()
    {
        for (QSize size : {QSize(100, 700), QSize(100, 0), QSize(0, 10)}) {
            Mask mask(size.width(), size.height(), 77);
            QVERIFY(!run("Col Through", mask, true, 0.5).maskUsed);
            for (int y = 0; y < mask.height(); ++y)
                QCOMPARE(mask.row(y), QVector<int>(mask.width(), 77));
            QVERIFY(mask.canariesIntact());
        }
    }

    void ends()
    {
        for (const char* name : {"Row Through", "Col Through"})
            for (bool enter : {true, false}) {
                const int A = enter ? 255 : 0;
                Mask start(64, 23, 77), end(64, 23, 77), empty(64, 23, 77), multiplied(64, 23, 255);
                run(name, start, enter, 0.00005);
                run(name, end, enter, 1.0);
                runEmptyWindow(name, empty, enter);
                run(name, multiplied, enter, 1.0, false);
                for (int y = 0; y < 23; ++y) {
                    QCOMPARE(start.row(y), QVector<int>(64, 255 - A));
                    QCOMPARE(end.row(y), QVector<int>(64, A));
                    QCOMPARE(empty.row(y), QVector<int>(64, A));
                    QCOMPARE(multiplied.row(y), QVector<int>(64, A == 255 ? 254 : 0));
                }
            }
    }

    void shapes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("p");
        QTest::addColumn<QString>("draw");
        for (double p : {0.3, 0.7}) {
            // Six bands of 30 rows; r = trunc(320 e).
            const int r = int(320 * p);
            QString rows;
            for (int band = 0; band < 6; ++band)
                rows += band % 2 == 0 ? QString(" rectangle 0,%1 %2,%3").arg(30 * band).arg(r - 1).arg(30 * band + 29)
                                      : QString(" rectangle %1,%2 319,%3").arg(320 - r).arg(30 * band).arg(30 * band + 29);
            QTest::newRow(qPrintable(QString("rows %1").arg(p))) << "Row Through" << p << rows.trimmed();
            // 10 strips of 32 columns; o = trunc(180 e).
            const int o = int(180 * p);
            QString cols;
            for (int s = 0; s < 10; ++s)
                cols += s % 2 == 0 ? QString(" rectangle %1,0 %2,%3").arg(32 * s).arg(32 * s + 31).arg(o - 1)
                                   : QString(" rectangle %1,%2 %3,179").arg(32 * s).arg(180 - o).arg(32 * s + 31);
            QTest::newRow(qPrintable(QString("cols %1").arg(p))) << "Col Through" << p << cols.trimmed();
        }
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

QTEST_GUILESS_MAIN(tst_RowColumnThroughTransitions)
#include "tst_RowColumnThroughTransitions.moc"
