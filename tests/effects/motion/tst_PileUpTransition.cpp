// Pile up: where the falling slab and the pile lie at the stage edges, the row the last slab
// never reaches, frames not a multiple of ten rows high, exit and multiplied masks.
#include "PatternFixture.h"

#include <QtTest>

using namespace PatternFixture;

namespace {

// A window of 55 s, so that k s into it the progress is exactly k/55, a stage edge.
constexpr std::uint64_t kWindow = 55 * kSecond;

} // namespace

class tst_PileUpTransition : public QObject
{
    Q_OBJECT

private slots:
    // reached: the rows that show R, as [first, last] pairs; every other row shows U.
    void bands_data()
    {
        QTest::addColumn<int>("H");
        QTest::addColumn<qulonglong>("time");
        QTest::addColumn<QVector<QPoint>>("reached");
        QTest::newRow("start: nothing") << 1080 << 0ull << QVector<QPoint>{};
        QTest::newRow("half the first fall") << 1080 << qulonglong(5 * kSecond) << QVector<QPoint>{{432, 539}};
        QTest::newRow("first slab on the floor") << 1080 << qulonglong(10 * kSecond) << QVector<QPoint>{{972, 1079}};
        QTest::newRow("just after: the same rows, now the pile")
            << 1080 << qulonglong(10 * kSecond + 1) << QVector<QPoint>{{972, 1079}};
        // Half of 9/55 lands just below 486 rows of fall.
        QTest::newRow("second slab half way") << 1080 << qulonglong(14500000)
                                              << QVector<QPoint>{{377, 484}, {972, 1079}};
        QTest::newRow("end: the last slab one row short")
            << 1080 << qulonglong(kWindow) << QVector<QPoint>{{0, 106}, {108, 1079}};
        QTest::newRow("1079 rows: the top never reached")
            << 1079 << qulonglong(kWindow) << QVector<QPoint>{{8, 114}, {116, 1078}};
        QTest::newRow("under ten rows: no slabs") << 9 << qulonglong(kWindow) << QVector<QPoint>{};
        QTest::newRow("under ten rows, mid way") << 9 << qulonglong(kWindow / 2) << QVector<QPoint>{};
    }

    void bands()
    {
        QFETCH(int, H);
        QFETCH(qulonglong, time);
        QFETCH(QVector<QPoint>, reached);
        for (bool enter : {true, false}) {
            Mask mask(5, H, 77);
            QVERIFY(runTimed("Pile Up", mask, enter, kWindow, time).maskUsed);
            const int R = enter ? 255 : 0;
            for (int y = 0; y < H; ++y) {
                bool in = false;
                for (const QPoint& band : reached)
                    in = in || (y >= band.x() && y <= band.y());
                QVERIFY2(mask.row(y) == QVector<int>(5, in ? R : 255 - R), qPrintable(QString::number(y)));
            }
            QVERIFY(mask.canariesIntact());
        }
    }

    void multiplies()
    {
        Mask mask(3, 1080, 255);
        runTimed("Pile Up", mask, true, kWindow, 10 * kSecond, TimeBase::Common, false);
        QCOMPARE(mask.row(971), QVector<int>(3, 0));
        QCOMPARE(mask.row(972), QVector<int>(3, 254));
    }

    void emptyFrame()
    {
        Mask mask(16, 0);
        QVERIFY(run("Pile Up", mask, true, 0.5).maskUsed);
        QVERIFY(mask.canariesIntact());
    }
};

QTEST_GUILESS_MAIN(tst_PileUpTransition)
#include "tst_PileUpTransition.moc"
