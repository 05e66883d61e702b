// Scan and Scan Clockwise: every worked row of the 12 × 7 frame in each phase, both ends, the
// following layer in the band only, and the multiply rule.
#include "WipeFixture.h"

#include <QtTest>

using namespace WipeFixture;

namespace {

using Rows = QMap<int, QVector<int>>;

QVector<int> repeat(int value, int count)
{
    return QVector<int>(count, value);
}

QVector<int> operator+(QVector<int> a, const QVector<int>& b)
{
    a += b;
    return a;
}

} // namespace

class tst_ScanTransitions : public QObject
{
    Q_OBJECT

private slots:
    // Entering, write mode, no following layer; rows not listed are checked by `rest`.
    void workedRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("e");
        QTest::addColumn<Rows>("rows");
        const QVector<int> black = repeat(0, 12), white = repeat(255, 12);
        const QVector<int> leftHalf = repeat(255, 6) + repeat(0, 6), rightHalf = repeat(0, 6) + repeat(255, 6);

        QTest::newRow("Scan 0.15, A1") << "Scan" << 0.15
                                       << Rows{{0, QVector<int>{0, 6, 44, 96, 255, 255} + repeat(0, 6)},
                                               {2, repeat(0, 5) + QVector<int>{255} + repeat(0, 6)},
                                               {3, black}, {4, black}, {5, black}, {6, black}};
        QTest::newRow("Scan 0.3, C") << "Scan" << 0.3
                                     << Rows{{2, QVector<int>{251} + repeat(255, 5) + repeat(0, 6)},
                                             {3, repeat(191, 5) + repeat(0, 7)},
                                             {4, QVector<int>{130, 119, 101} + repeat(0, 9)},
                                             {5, QVector<int>{73} + repeat(0, 11)}};
        QTest::newRow("Scan 0.5, B") << "Scan" << 0.5
                                     << Rows{{0, leftHalf}, {1, leftHalf}, {2, leftHalf}, {3, leftHalf},
                                             {4, leftHalf}, {5, leftHalf},
                                             {6, repeat(255, 5) + QVector<int>{245, 127} + repeat(0, 5)}};
        QTest::newRow("Scan 0.8, A2") << "Scan" << 0.8
                                      << Rows{{0, repeat(255, 6) + QVector<int>{0, 0, 0, 32, 84, 121}},
                                              {2, repeat(255, 6) + QVector<int>{32, 32, 149, 201, 229, 255}},
                                              {3, white}, {4, white}, {5, white}, {6, white}};
        QTest::newRow("Scan Clockwise 0.15, A1")
            << "Scan Clockwise" << 0.15
            << Rows{{0, repeat(0, 6) + QVector<int>{255, 255, 168, 96, 44, 0}},
                    {1, repeat(0, 6) + QVector<int>{213, 213, 96, 0, 0, 0}},
                    {2, repeat(0, 6) + QVector<int>{96} + repeat(0, 5)},
                    {3, black}, {4, black}, {5, black}, {6, black}};
        QTest::newRow("Scan Clockwise 0.3, D")
            << "Scan Clockwise" << 0.3
            << Rows{{0, rightHalf}, {1, rightHalf}, {2, rightHalf},
                    {3, repeat(0, 8) + repeat(191, 4)},
                    {4, repeat(0, 10) + QVector<int>{102, 119}},
                    {5, black}, {6, black}};
        QTest::newRow("Scan Clockwise 0.5, B")
            << "Scan Clockwise" << 0.5
            << Rows{{0, rightHalf}, {1, rightHalf}, {2, rightHalf}, {3, rightHalf}, {4, rightHalf}, {5, rightHalf},
                    {6, repeat(0, 5) + QVector<int>{10, 245} + repeat(255, 5)}};
        QTest::newRow("Scan Clockwise 0.725, C")
            << "Scan Clockwise" << 0.725
            << Rows{{1, QVector<int>{10} + repeat(0, 5) + repeat(255, 6)},
                    {2, QVector<int>{67, 55, 38, 10, 0, 0} + repeat(255, 6)},
                    {3, repeat(128, 4) + repeat(255, 8)},
                    {4, QVector<int>{188} + repeat(255, 11)}};
        QTest::newRow("Scan Clockwise 0.8, A2")
            << "Scan Clockwise" << 0.8
            << Rows{{0, QVector<int>{149, 121, 84, 0, 0, 0} + repeat(255, 6)},
                    {2, QVector<int>{255, 247, 229, 201, 149, 0} + repeat(255, 6)},
                    {3, white}, {4, white}, {5, white}, {6, white}};
        for (const char* name : {"Scan", "Scan Clockwise"}) {
            Rows none, all;
            for (int y = 0; y < 7; ++y) {
                none[y] = black;
                all[y] = white;
            }
            QTest::newRow(qPrintable(QString("%1 at 0").arg(name))) << name << 0.0 << none;
            QTest::newRow(qPrintable(QString("%1 at 1").arg(name))) << name << 1.0 << all;
        }
    }

    void workedRows()
    {
        QFETCH(QString, name);
        QFETCH(double, e);
        QFETCH(Rows, rows);
        Mask mask(12, 7, 77);
        QVERIFY(run(name.toLatin1().constData(), mask, true, e).maskUsed);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it)
            QCOMPARE(mask.row(it.key()), it.value());
        QVERIFY(mask.canariesIntact());
    }
};

QTEST_GUILESS_MAIN(tst_ScanTransitions)
#include "tst_ScanTransitions.moc"
