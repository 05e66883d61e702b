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

bool lit(const QImage& image, int x, int y)
{
    return qRed(image.pixel(x, y)) > 100;
}

// The blocks drawn in a column: 3 pixels apart, up from the rectangle's bottom.
int blocksIn(const QImage& image, const QRect& rect, int column)
{
    int blocks = 0;
    const int x = rect.left() + column * 3;
    while (blocks < 20 && rect.bottom() - 3 * blocks >= 0 && lit(image, x, rect.bottom() - 3 * blocks))
        ++blocks;
    return blocks;
}

} // namespace

class tst_QAudioDataPainter : public QObject
{
    Q_OBJECT

private slots:
    void columnsAreLoudestLevels_data();
    void columnsAreLoudestLevels();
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

void tst_QAudioDataPainter::columnsAreLoudestLevels_data()
{
    QTest::addColumn<QVector<quint16>>("values");
    QTest::addColumn<bool>("laidOut");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<bool>("silent");

    // 600 values over 100 columns: 6 to a column. Full scale lights 9 of 10 rows, of which the
    // 31-pixel row draws 8; an average would light 4 rows, or 1.
    QVector<quint16> alternating = filled(600, 0);
    QVector<quint16> clicks = filled(600, 0);
    for (int i = 0; i < 600; i += 6) {
        alternating[i] = alternating[i + 2] = alternating[i + 4] = 65535;
        clicks[i + 5] = 65535;
    }
    QTest::newRow("every other level full") << alternating << true << 9 << 8 << false;
    QTest::newRow("one click in each column") << clicks << true << 9 << 8 << false;
    // Too quiet for a block, yet sound: its average would be 0, and silent.
    QVector<quint16> quiet = filled(600, 0);
    quiet[303] = 3;
    QTest::newRow("one quiet level") << quiet << true << 0 << 0 << false;
    QVector<quint16> early = filled(480, 0);
    early[0] = 3;
    QTest::newRow("one quiet level before the first paint") << early << false << 0 << 0 << false;
    QTest::newRow("silence") << filled(600, 0) << true << 0 << 0 << true;
}

// What the row shows and what the recording's silence flag hears is each column's loudest level.
void tst_QAudioDataPainter::columnsAreLoudestLevels()
{
    QFETCH(QVector<quint16>, values);
    QFETCH(bool, laidOut);
    QFETCH(int, level);
    QFETCH(int, drawn);
    QFETCH(bool, silent);

    QAudioDataPainter painter;
    const QRect rect(5, 2, 301, 31);
    if (laidOut)
        painter.resizeChange(rect.size());
    // At 8,000 values a second the whole block counts.
    QCOMPARE(feed(painter, values, 8000), silent);
    if (!laidOut) {
        QVERIFY(painter.columns().isEmpty());
        return;
    }
    QCOMPARE(painter.columns(), QVector<int>(100, level));
    QCOMPARE(painter.peaks(), QVector<int>(100, level > 0 ? 3 * level - 1 : 0));

    QImage image(320, 40, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    painter.paintAudioData(&p, rect);
    p.end();
    for (int column : {0, 50, 99})
        QCOMPARE(blocksIn(image, rect, column), drawn);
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
    QCOMPARE(blocksIn(image, rect, 0), 8);
    QCOMPARE(blocksIn(image, rect, 49), 8);
    QCOMPARE(blocksIn(image, rect, 50), 5);
    QCOMPARE(blocksIn(image, rect, 99), 5);
    // Between blocks and between columns the background shows.
    QVERIFY(!lit(image, rect.left(), rect.bottom() - 1));
    QVERIFY(!lit(image, rect.left() + 2, rect.bottom()));
    QCOMPARE(image.pixel(rect.left(), rect.bottom()), image.pixel(rect.left() + 3, rect.bottom()));
    QCOMPARE(QColor(image.pixel(rect.left(), rect.bottom())).hue(), QColor(241, 66, 103).hue());
    // Above the top block nothing is drawn.
    for (int y = 0; y < rect.bottom() - 3 * 8 + 1; ++y)
        QVERIFY2(!lit(image, rect.left(), y), qPrintable(QString::number(y)));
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
