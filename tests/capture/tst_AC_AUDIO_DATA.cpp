/*
 * Data-driven test of AC_AUDIO_DATA::TransData. Each row gives levels, a column count, a scale and
 * whether to check for near-constant levels, along with the columns and the silent verdict it
 * expects. transData runs each row on a buffer with one extra value and on columns prefilled with
 * a marker, so that both reads past the end and unwritten columns show up. The last test expects
 * null buffers or zero columns to return true and write nothing.
 */
#include "capture/waveform/AC_AUDIO_DATA.h"

#include <QtTest>

// The recorder's averaging reduction of a level block to columns. The live display reduces
// by loudest levels instead; this one stays for whoever asks for averages.
class tst_AC_AUDIO_DATA : public QObject
{
    Q_OBJECT

private slots:
    void transData_data();
    void transData();
    void transDataRefusesMissingBuffers();
};

void tst_AC_AUDIO_DATA::transData_data()
{
    QTest::addColumn<QVector<quint16>>("values");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("checkSilence");
    QTest::addColumn<QVector<uint>>("expected");
    QTest::addColumn<bool>("silent");

    // The mean of 1000, 1005 and 990 is 998.33, written as 998. With the check on, a spread within
    // 10 counts as silent.
    QTest::newRow("constant within 10") << QVector<quint16>{1000, 1005, 990} << 1 << 0 << true
        << QVector<uint>{998} << true;
    QTest::newRow("11 away") << QVector<quint16>{1000, 1011} << 2 << 0 << true << QVector<uint>{1000, 1011} << false;
    QTest::newRow("all zero") << QVector<quint16>(8, 0) << 4 << 0 << false << QVector<uint>{0, 0, 0, 0} << true;
    QTest::newRow("one column above 0") << QVector<quint16>{0, 0, 0, 0, 0, 3} << 3 << 0 << false
        << QVector<uint>{0, 0, 1} << false;
    // (65535 + 0) / 2 gives 32767, with the fraction dropped.
    QTest::newRow("every other level full") << QVector<quint16>{65535, 0, 65535, 0} << 2 << 0 << false
        << QVector<uint>{32767, 32767} << false;
    QTest::newRow("fewer values than columns") << QVector<quint16>{10, 20, 30} << 5 << 0 << false
        << QVector<uint>{10, 10, 20, 20, 30} << false;
    // With scale 10 a column becomes its mean times 10 / 65536: 65535 gives 9.9998, written as 9,
    // and 32768 gives exactly 5.
    QTest::newRow("16.16 scale") << QVector<quint16>{65535, 65535, 32768, 32768} << 2 << 10 << false
        << QVector<uint>{9, 5} << false;
    // The silence rule looks at the averages, not at the scaled columns.
    QTest::newRow("quiet but not silent") << QVector<quint16>{100, 100} << 1 << 10 << false << QVector<uint>{0}
        << false;
    // (0 + 0 + 0 + 3) / 4 averages to 0, so the lone level does not keep the block from being
    // silent.
    QTest::newRow("a level averaged away is silent") << QVector<quint16>{0, 0, 0, 3} << 1 << 0 << false
        << QVector<uint>{0} << true;
    QTest::newRow("no values") << QVector<quint16>{} << 2 << 0 << false << QVector<uint>{0, 0} << true;
}

void tst_AC_AUDIO_DATA::transData()
{
    QFETCH(QVector<quint16>, values);
    QFETCH(int, columns);
    QFETCH(int, scale);
    QFETCH(bool, checkSilence);
    QFETCH(QVector<uint>, expected);
    QFETCH(bool, silent);

    // A spare value past the given ones shows that nothing beyond them is read.
    QVector<quint16> buffer = values;
    buffer.append(60000);
    // 0xDEAD marks any column that TransData never wrote.
    QVector<uint> out(columns, 0xDEADu);
    QCOMPARE(AC_AUDIO_DATA::TransData(buffer.constData(), values.size(), out.data(), columns, scale, checkSilence),
             silent);
    QCOMPARE(out, expected);
}

void tst_AC_AUDIO_DATA::transDataRefusesMissingBuffers()
{
    const unsigned short values[] = {500, 600};
    unsigned int out[2] = {7, 7};
    QVERIFY(AC_AUDIO_DATA::TransData(nullptr, 2, out, 2, 0, false));
    QVERIFY(AC_AUDIO_DATA::TransData(values, 2, nullptr, 2, 0, false));
    QVERIFY(AC_AUDIO_DATA::TransData(values, 2, out, 0, 0, false));
    QCOMPARE(out[0], 7u);
    QCOMPARE(out[1], 7u);
}

QTEST_APPLESS_MAIN(tst_AC_AUDIO_DATA)
#include "tst_AC_AUDIO_DATA.moc"
