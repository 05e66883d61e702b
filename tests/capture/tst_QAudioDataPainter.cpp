#include "capture/waveform/AC_AUDIO_DATA.h"
#include "capture/waveform/QAudioDataPainter.h"

#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <QtTest>
#include <cstring>

namespace {

// A 16-bit sample block as the codec library hands it out: 44-byte header, byte count at 40.
uint8_t* makeBlock(const QVector<quint16>& values)
{
    const int bytes = values.size() * 2;
    auto* block = new uint8_t[size_t(44 + bytes)]();
    qToLittleEndian<quint32>(quint32(bytes), block + 40);
    for (int i = 0; i < values.size(); ++i)
        qToLittleEndian<quint16>(values[i], block + 44 + 2 * i);
    return block;
}

QVector<quint16> filled(int count, quint16 value)
{
    return QVector<quint16>(count, value);
}

bool feed(QAudioDataPainter& painter, const QVector<quint16>& values, int value = 24000)
{
    return painter.addAudioData(ACAudioDataInfo{makeBlock(values), value});
}

} // namespace

class tst_QAudioDataPainter : public QObject
{
    Q_OBJECT

private slots:
    void reduction_data();
    void reduction();
    void reductionRefusesMissingBuffers();
    void layout_data();
    void layout();
    void blockBeforeFirstPaint();
    void longBlocksAreCut();
    void peaksFall_data();
    void peaksFall();
    void nullBlockResetsPeaks();
    void paintsPeakBlocks();
    void lowRectangleDrawsNothing();
    void storedBlocksAreBounded();
};

void tst_QAudioDataPainter::reduction_data()
{
    QTest::addColumn<QVector<quint16>>("values");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("checkSilence");
    QTest::addColumn<QVector<uint>>("expected");
    QTest::addColumn<bool>("silent");

    QTest::newRow("constant within 10") << QVector<quint16>{1000, 1005, 990} << 1 << 0 << true
        << QVector<uint>{998} << true;
    QTest::newRow("11 away") << QVector<quint16>{1000, 1011} << 2 << 0 << true << QVector<uint>{1000, 1011} << false;
    QTest::newRow("all zero") << filled(8, 0) << 4 << 0 << false << QVector<uint>{0, 0, 0, 0} << true;
    QTest::newRow("one column above 0") << QVector<quint16>{0, 0, 0, 0, 0, 3} << 3 << 0 << false
        << QVector<uint>{0, 0, 1} << false;
    QTest::newRow("fewer values than columns") << QVector<quint16>{10, 20, 30} << 5 << 0 << false
        << QVector<uint>{10, 10, 20, 20, 30} << false;
    QTest::newRow("16.16 scale") << QVector<quint16>{65535, 65535, 32768, 32768} << 2 << 10 << false
        << QVector<uint>{9, 5} << false;
    // The silence rule looks at the averages, not at the scaled columns.
    QTest::newRow("quiet but not silent") << QVector<quint16>{100, 100} << 1 << 10 << false << QVector<uint>{0}
        << false;
    QTest::newRow("no values") << QVector<quint16>{} << 2 << 0 << false << QVector<uint>{0, 0} << true;
}

void tst_QAudioDataPainter::reduction()
{
    QFETCH(QVector<quint16>, values);
    QFETCH(int, columns);
    QFETCH(int, scale);
    QFETCH(bool, checkSilence);
    QFETCH(QVector<uint>, expected);
    QFETCH(bool, silent);

    QVector<uint> out(columns, 0xDEADu);
    const quint16 none = 0;
    QCOMPARE(AC_AUDIO_DATA::TransData(values.isEmpty() ? &none : values.constData(), values.size(), out.data(),
                                      columns, scale, checkSilence),
             silent);
    QCOMPARE(out, expected);
}

void tst_QAudioDataPainter::reductionRefusesMissingBuffers()
{
    const unsigned short values[] = {500, 600};
    unsigned int out[2] = {7, 7};
    QVERIFY(AC_AUDIO_DATA::TransData(nullptr, 2, out, 2, 0, false));
    QVERIFY(AC_AUDIO_DATA::TransData(values, 2, nullptr, 2, 0, false));
    QVERIFY(AC_AUDIO_DATA::TransData(values, 2, out, 0, 0, false));
    QCOMPARE(out[0], 7u);
    QCOMPARE(out[1], 7u);
}

void tst_QAudioDataPainter::layout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");

    QTest::newRow("301 x 31") << QSize(301, 31) << 100 << 10;
    QTest::newRow("one column") << QSize(2, 2) << 1 << 1;
    QTest::newRow("too narrow") << QSize(1, 31) << 0 << 10;
    QTest::newRow("negative width") << QSize(-20, 31) << 0 << 10;
}

void tst_QAudioDataPainter::layout()
{
    QFETCH(QSize, size);
    QFETCH(int, columns);
    QFETCH(int, rows);

    QAudioDataPainter painter;
    painter.resizeChange(size);
    QCOMPARE(painter.columnCount(), columns);
    QCOMPARE(painter.rowCount(), rows);
    QCOMPARE(painter.columns().size(), columns);
    QCOMPARE(painter.peaks().size(), columns);
    // No columns: blocks and paints do nothing harmful.
    QVERIFY(!feed(painter, filled(64, 40000)));
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    painter.paintAudioData(&p, QRect(QPoint(0, 0), size));
}

void tst_QAudioDataPainter::blockBeforeFirstPaint()
{
    QAudioDataPainter painter;
    // Sound shows as sound, even in a row that has never been painted.
    QVERIFY(!feed(painter, filled(480, 300)));
    QVERIFY(feed(painter, filled(480, 0)));
    QVERIFY(painter.columns().isEmpty());
    QVERIFY(painter.peaks().isEmpty());
    painter.resizeChange(QSize(301, 31));
    QCOMPARE(painter.peaks(), QVector<int>(100, 0));
}

void tst_QAudioDataPainter::longBlocksAreCut()
{
    // At 22,050 (half of 44.1 kHz) only the first 2048 x 16000 / 22050 = 1486 values count.
    QVector<quint16> values = filled(2048, 0);
    for (int i = 1486; i < 2048; ++i)
        values[i] = 60000;
    QAudioDataPainter painter;
    QVERIFY(feed(painter, values, 22050));
    values[1485] = 60000;
    QVERIFY(!feed(painter, values, 22050));
    // Below 16000 the whole block counts.
    values[1485] = 0;
    QVERIFY(!feed(painter, values, 15999));
}

void tst_QAudioDataPainter::peaksFall_data()
{
    QTest::addColumn<bool>("gravity");
    QTest::addColumn<QVector<int>>("heights");

    // Full-scale blocks light 9 of 10 rows: 9 x 3 - 1 = 26 pixels; then silent blocks follow.
    QTest::newRow("steady") << false << QVector<int>{26, 25, 24, 23, 22, 21, 20, 19};
    QTest::newRow("gravity") << true << QVector<int>{26, 26, 26, 25, 23, 20, 16, 10};
}

void tst_QAudioDataPainter::peaksFall()
{
    QFETCH(bool, gravity);
    QFETCH(QVector<int>, heights);

    QAudioDataPainter painter;
    painter.setGravity(gravity);
    painter.resizeChange(QSize(301, 31));
    QVERIFY(!feed(painter, filled(480, 65535)));
    QCOMPARE(painter.columns(), QVector<int>(100, 9));
    QCOMPARE(painter.peaks().first(), heights.first());
    for (int i = 1; i < heights.size(); ++i) {
        QVERIFY(feed(painter, filled(480, 0)));
        QCOMPARE(painter.peaks(), QVector<int>(100, heights[i]));
    }
    // New data lifts a fallen peak again.
    QVERIFY(!feed(painter, filled(480, 65535)));
    QCOMPARE(painter.peaks().last(), 26);
}

void tst_QAudioDataPainter::nullBlockResetsPeaks()
{
    QAudioDataPainter painter;
    painter.resizeChange(QSize(31, 31));
    feed(painter, filled(100, 65535));
    QCOMPARE(painter.peaks(), QVector<int>(10, 26));
    QVERIFY(painter.setAudioData(nullptr, 0));
    QCOMPARE(painter.peaks(), QVector<int>(10, 0));
}

void tst_QAudioDataPainter::paintsPeakBlocks()
{
    // Left half loud (9 rows: peak 26), right half at half scale (5 rows: peak 14).
    QVector<quint16> values = filled(600, 65535);
    for (int i = 300; i < 600; ++i)
        values[i] = 32768;
    QAudioDataPainter painter;
    const QRect rect(5, 2, 301, 31);
    painter.resizeChange(rect.size());
    feed(painter, values, 8000);

    QImage image(320, 40, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    painter.paintAudioData(&p, rect);
    p.end();

    // A column shows (min(peak, 31 - 8) + 1) / 3 blocks, 3 pixels apart from the bottom (y 32).
    auto lit = [&](int x, int y) { return qRed(image.pixel(x, y)) > 100; };
    auto blocksIn = [&](int column) {
        int blocks = 0;
        const int x = rect.left() + column * 3;
        while (blocks < 20 && rect.bottom() - 3 * blocks >= 0 && lit(x, rect.bottom() - 3 * blocks))
            ++blocks;
        return blocks;
    };
    QCOMPARE(blocksIn(0), 8);
    QCOMPARE(blocksIn(49), 8);
    QCOMPARE(blocksIn(50), 5);
    QCOMPARE(blocksIn(99), 5);
    // Between blocks and between columns the background shows.
    QVERIFY(!lit(rect.left(), rect.bottom() - 1));
    QVERIFY(!lit(rect.left() + 2, rect.bottom()));
    QCOMPARE(image.pixel(rect.left(), rect.bottom()), image.pixel(rect.left() + 3, rect.bottom()));
    QCOMPARE(QColor(image.pixel(rect.left(), rect.bottom())).hue(), QColor(241, 66, 103).hue());
    // Above the top block nothing is drawn.
    for (int y = 0; y < rect.bottom() - 3 * 8 + 1; ++y)
        QVERIFY2(!lit(rect.left(), y), qPrintable(QString::number(y)));
}

void tst_QAudioDataPainter::lowRectangleDrawsNothing()
{
    QAudioDataPainter painter;
    const QRect rect(0, 0, 30, 9);
    painter.resizeChange(rect.size());
    feed(painter, filled(100, 65535));
    QVERIFY(painter.peaks().first() > 0);
    QImage image(30, 9, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    painter.paintAudioData(&p, rect);
    painter.paintAudioData(nullptr, rect);
    p.end();
    QImage black(30, 9, QImage::Format_ARGB32);
    black.fill(Qt::black);
    QCOMPARE(image, black);
}

void tst_QAudioDataPainter::storedBlocksAreBounded()
{
    QAudioDataPainter painter;
    uint8_t* first = makeBlock(filled(10, 1));
    painter.addAudioData(ACAudioDataInfo{first, 8000});
    QCOMPARE(painter.storedBlocks(), 1);
    painter.freeCurrentDataInfo(first);
    QCOMPARE(painter.storedBlocks(), 0);
    painter.freeCurrentDataInfo(reinterpret_cast<const uint8_t*>(&painter));
    for (int i = 0; i < 3 * QAudioDataPainter::MaxStoredBlocks; ++i)
        feed(painter, filled(10, 1));
    QCOMPARE(painter.storedBlocks(), QAudioDataPainter::MaxStoredBlocks);
    painter.clearDataInfoList();
    QCOMPARE(painter.storedBlocks(), 0);
}

QTEST_MAIN(tst_QAudioDataPainter)
#include "tst_QAudioDataPainter.moc"
