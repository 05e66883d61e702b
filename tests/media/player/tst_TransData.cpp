#include "media/player/TransData.h"

#include <QtTest>

// The loudest-level reduction of a level block to columns, which the recorder's live display
// draws and takes its silence from. Its averaging twin is tried with the player's level view.
class tst_TransData : public QObject
{
    Q_OBJECT

private slots:
    void transPeaks_data();
    void transPeaks();
    void transPeaksRefusesMissingBuffers();
};

void tst_TransData::transPeaks_data()
{
    QTest::addColumn<QVector<quint16>>("values");
    QTest::addColumn<int>("outCount");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QVector<uint>>("out");
    QTest::addColumn<bool>("silent");

    QTest::newRow("loudest of each share")
        << QVector<quint16>{1, 9, 4, 3, 7, 2} << 3 << 0 << QVector<uint>{9, 4, 7} << false;
    QTest::newRow("uneven shares") << QVector<quint16>{10, 50, 20, 40, 30} << 2 << 0 << QVector<uint>{50, 40} << false;
    QTest::newRow("fewer values than columns take the start value")
        << QVector<quint16>{3, 9} << 4 << 0 << QVector<uint>{3, 3, 9, 9} << false;
    QTest::newRow("16.16 scale") << QVector<quint16>{0, 65535, 32768, 0} << 2 << 10 << QVector<uint>{9, 5} << false;
    QTest::newRow("a lone 1 is sound") << QVector<quint16>{0, 0, 0, 1} << 1 << 0 << QVector<uint>{1} << false;
    // Silence is in the levels, not in the scaled columns.
    QTest::newRow("scaled to 0 is sound") << QVector<quint16>{100, 0} << 1 << 10 << QVector<uint>{0} << false;
    QTest::newRow("zeros are silent") << QVector<quint16>(4, 0) << 2 << 0 << QVector<uint>{0, 0} << true;
    QTest::newRow("no values give zero columns") << QVector<quint16>{} << 3 << 0 << QVector<uint>{0, 0, 0} << true;
}

void tst_TransData::transPeaks()
{
    QFETCH(QVector<quint16>, values);
    QFETCH(int, outCount);
    QFETCH(int, scale);
    QFETCH(QVector<uint>, out);
    QFETCH(bool, silent);

    // A spare value past the given ones shows that nothing beyond them is read.
    QVector<quint16> buffer = values;
    buffer.append(60000);
    QVector<uint> columns(outCount, 0xDEADu);
    QCOMPARE(RN_MEDIA_COM::TransPeaks(buffer.constData(), values.size(), columns.data(), outCount, scale), silent);
    QCOMPARE(columns, out);
}

void tst_TransData::transPeaksRefusesMissingBuffers()
{
    const uint16_t values[2] = {5, 5};
    uint32_t out[2] = {7, 7};
    QVERIFY(RN_MEDIA_COM::TransPeaks(nullptr, 2, out, 2, 0));
    QVERIFY(RN_MEDIA_COM::TransPeaks(values, 2, nullptr, 2, 0));
    QVERIFY(RN_MEDIA_COM::TransPeaks(values, 2, out, 0, 0));
    QCOMPARE(out[0], 7u);
    QCOMPARE(out[1], 7u);
}

QTEST_APPLESS_MAIN(tst_TransData)
#include "tst_TransData.moc"
