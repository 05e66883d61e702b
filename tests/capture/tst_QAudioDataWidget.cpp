/*
 * Tests for the waveform widget. Each case builds the widget from a look of 2-pixel bars and
 * blocks with 1-pixel gaps, sizes and shows it at 30 x 20, and feeds it a half-scale or full-scale
 * sample block. It then checks the column and row counts, the levels and peaks, and the silence
 * result of setAudioData. It also checks the dirty flag that a render clears and the exact pixels
 * rendered over a black image. Mode 0 draws stacked blocks and mode 1 a line.
 */
#include "capture/widgets/QAudioDataWidget.h"

#include <QImage>
#include <QtEndian>
#include <QtTest>
#include <memory>

namespace {

// A 16-bit sample block as the codec library hands it out: 44-byte header, byte count at 40.
std::unique_ptr<unsigned char[]> makeBlock(int count, quint16 value)
{
    // The trailing () zero-fills the buffer, so the 44-byte header holds only the little-endian
    // byte count, 2 x count, at offset 40; the samples follow from 44.
    std::unique_ptr<unsigned char[]> block(new unsigned char[size_t(44 + 2 * count)]());
    qToLittleEndian<quint32>(quint32(2 * count), block.get() + 40);
    for (int i = 0; i < count; ++i)
        qToLittleEndian<quint16>(value, block.get() + 44 + 2 * i);
    return block;
}

// Bars are pure red and peaks pure green, so a single pixel tells which of the two was drawn.
RN_MEDIA_COM::AudioDataAttribute look(int mode)
{
    RN_MEDIA_COM::AudioDataAttribute a;
    a.m_mode = mode;
    a.m_barWidth = 2;
    a.m_blockHeight = 2;
    a.m_barSpacing = 1;
    a.m_blockSpacing = 1;
    a.m_showPeaks = true;
    a.m_barColor = QColor(255, 0, 0);
    a.m_peakColor = QColor(0, 255, 0);
    return a;
}

// The widget is rendered into a black image of its own size; the tests rely on this clearing the
// dirty flag that setAudioData sets.
QImage paint(QAudioDataWidget& w)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

class tst_QAudioDataWidget : public QObject
{
    Q_OBJECT

private slots:
    void layoutByMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        // 30 x 20 pixels, bars 2 wide, blocks 2 high, gaps 1 (none for a line).
        QTest::newRow("blocks") << 0 << 10 << 7;
        // A line leaves no gaps: 30 / 2 = 15 columns and 20 / 2 = 10 rows. For blocks, n bars or
        // blocks of 2 with n - 1 gaps of 1 need 3n - 1 pixels, so 10 columns take 29 of 30 and 7
        // rows take 20 of 20.
        QTest::newRow("line") << 1 << 15 << 10;
    }
    void layoutByMode()
    {
        QFETCH(int, mode);
        QFETCH(int, columns);
        QFETCH(int, rows);
        const auto a = look(mode);
        QAudioDataWidget w(nullptr, &a);
        // 0x8000 is half of the 16-bit full scale.
        auto block = makeBlock(300, 0x8000);
        QVERIFY2(w.setAudioData(block.get(), 8000), "no columns before a size: every block is silent");
        // The layout is made after a block has already arrived; the counts are read once the
        // widget is shown.
        w.resize(30, 20);
        w.show();
        QCOMPARE(w.columnCount(), columns);
        QCOMPARE(w.rowCount(), rows);
    }

    void paintsBlocksAndPeaks()
    {
        const auto a = look(0);
        QAudioDataWidget w(nullptr, &a);
        w.resize(30, 20);
        w.show();
        w.setBackgroundColor(QColor(0, 0, 255));
        auto block = makeBlock(300, 0x8000);
        // A block with sound returns false, and storing it marks the widget for repainting.
        QVERIFY(!w.setAudioData(block.get(), 8000));
        QVERIFY(w.isDirty());
        // Half of 7 rows: 3 blocks per column, stacked from the bottom (H1 = 19).
        for (int level : w.columns())
            QCOMPARE(level, 3);
        // The peak spans 3 blocks of 2 pixels and the 2 gaps between them: 3 x 2 + 2 = 8 pixels.
        QCOMPARE(w.peaks().front(), 3 * 3 - 1);
        const QImage image = paint(w);
        QVERIFY(!w.isDirty());
        const QRgb bar = qRgb(255, 0, 0);
        QCOMPARE(image.pixel(0, 18), bar); // block 0: rows 17..18
        QCOMPARE(image.pixel(1, 15), bar); // block 1: rows 14..15
        QCOMPARE(image.pixel(3, 12), bar); // column 1, block 2: rows 11..12
        QCOMPARE(image.pixel(2, 18), qRgb(0, 0, 255)); // the gap between columns
        QCOMPARE(image.pixel(0, 19 - 1 - 8), qRgb(0, 255, 0)); // the peak line
        // Row 5 lies above the peak line at row 10, so only the background shows there.
        QCOMPARE(image.pixel(0, 5), qRgb(0, 0, 255));
    }

    void paintsLine()
    {
        const auto a = look(1);
        QAudioDataWidget w(nullptr, &a);
        w.resize(30, 20);
        w.show();
        auto block = makeBlock(300, 0x8000);
        w.setAudioData(block.get(), 8000);
        // 10 rows at half level: the line runs at 19 - 5 * 2 = 9.
        const QImage image = paint(w);
        // Every column has the same half level, so any x such as 10 finds the line at row 9.
        QCOMPARE(image.pixel(10, 9), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(10, 16), qRgb(0, 0, 0)); // transparent background over black
        QCOMPARE(image.pixel(10, 2), qRgb(0, 0, 0));
    }

    void lineSilenceFollowsTheFirstSample()
    {
        // A constant non-zero signal is silent for the line's test, not for the blocks'.
        for (int mode : {0, 1}) {
            const auto a = look(mode);
            QAudioDataWidget w(nullptr, &a);
            w.resize(30, 20);
        w.show();
            auto block = makeBlock(300, 0x4000);
            // setAudioData returns true for a silent block, so only the line mode (1) reports this
            // block as silent.
            QCOMPARE(w.setAudioData(block.get(), 8000), mode == 1);
        }
    }

    void invalidBackgroundIsIgnored()
    {
        const auto a = look(0);
        QAudioDataWidget w(nullptr, &a);
        w.setBackgroundColor(QColor(10, 20, 30));
        // An invalid QColor is dropped and the earlier color stays.
        w.setBackgroundColor(QColor());
        QCOMPARE(w.backgroundColor(), QColor(10, 20, 30));
    }

    void nullBlockClearsPeaksAndPaintsOnlyBackground()
    {
        const auto a = look(0);
        QAudioDataWidget w(nullptr, &a);
        w.resize(30, 20);
        w.show();
        w.setBackgroundColor(QColor(0, 0, 255));
        auto block = makeBlock(300, 0xFFFF);
        w.setAudioData(block.get(), 8000);
        QVERIFY(w.isDirty());
        // A null block with rate 0 reports silence and clears the dirty flag that the loud block
        // set.
        QVERIFY(w.setAudioData(nullptr, 0));
        QVERIFY(!w.isDirty());
        for (int peak : w.peaks())
            QCOMPARE(peak, 0);
        const QImage image = paint(w);
        // After the reset neither bars nor peaks are drawn: every pixel is the blue background.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixel(x, y), qRgb(0, 0, 255));
    }

    void refreshMarksDirty()
    {
        const auto a = look(0);
        QAudioDataWidget w(nullptr, &a);
        w.resize(30, 20);
        w.show();
        QVERIFY(!w.isDirty());
        // refreshTimer marks the widget dirty even without new audio data.
        w.refreshTimer();
        QVERIFY(w.isDirty());
    }
};

QTEST_MAIN(tst_QAudioDataWidget)
#include "tst_QAudioDataWidget.moc"
