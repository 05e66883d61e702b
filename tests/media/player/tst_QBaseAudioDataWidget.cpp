// The level display: the bar reduction on its own and in the widget, bar and level counts,
// peak marks, silence per mode, and what a paint shows.
#include "LevelBlock.h"
#include "media/player/QBaseAudioDataWidget.h"
#include "media/player/TransData.h"

#include <QtTest>

using RN_MEDIA_COM::AudioDataAttribute;

// Lets QTest data columns and QFETCH carry these vectors, which the data functions below use for
// input values and expected columns.
Q_DECLARE_METATYPE(QVector<uint16_t>)
Q_DECLARE_METATYPE(QVector<uint32_t>)

namespace {

// Builds a look in mode 1, which the rows below call "blocks", with the given bar and block
// geometry; every other field keeps its default, so callers set peaks, colours or another mode
// afterwards.
AudioDataAttribute blocksLook(int barWidth, int barSpacing, int blockHeight, int blockSpacing)
{
    AudioDataAttribute look;
    look.m_mode = 1;
    look.m_barWidth = barWidth;
    look.m_barSpacing = barSpacing;
    look.m_blockHeight = blockHeight;
    look.m_blockSpacing = blockSpacing;
    return look;
}

// Wraps the values in a level block stamped with twice halfRate, then passes halfRate itself to
// the widget. Its result is the widget's silence flag, which silencePerMode compares directly.
bool feed(QBaseAudioDataWidget& view, const QVector<uint16_t>& values, int halfRate = 22050)
{
    QByteArray block = levelBlock(values, uint32_t(halfRate * 2));
    return view.setAudioData(reinterpret_cast<unsigned char*>(block.data()), halfRate);
}

// Pixels of the widget's painting that differ from the colour at its top left corner.
int drawnPixels(QWidget& view)
{
    // The top left pixel stands for the background, so this count only means something while no
    // bar is painted at the widget's corner.
    const QImage image = view.grab().toImage();
    const QRgb background = image.pixel(0, 0);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != background;
    return count;
}

} // namespace

class tst_QBaseAudioDataWidget : public QObject
{
    Q_OBJECT
private slots:
    void transData_data();
    void transData();
    void transDataRefusesMissingBuffers();
    void counts_data();
    void counts();
    void polylineDropsSpacing();
    void highRateUsesLeadingValues();
    void peaksFall_data();
    void peaksFall();
    void silencePerMode_data();
    void silencePerMode();
    void nullBlockClearsDisplay();
    void meter();
};

void tst_QBaseAudioDataWidget::transData_data()
{
    QTest::addColumn<QVector<uint16_t>>("values");
    QTest::addColumn<int>("outCount");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("constancy");
    QTest::addColumn<QVector<uint32_t>>("out");
    QTest::addColumn<bool>("silent");

    // One column averages all three values: (1000 + 1005 + 990) / 3 = 998. With constancy on,
    // every value lying within 10 of the first also makes the call report silence.
    QTest::newRow("within 10 of the first is constant")
        << QVector<uint16_t>{1000, 1005, 990} << 1 << 0 << true << QVector<uint32_t>{998} << true;
    QTest::newRow("11 away is not constant")
        << QVector<uint16_t>{1000, 1011} << 2 << 0 << true << QVector<uint32_t>{1000, 1011} << false;
    // Six values into three columns are two per column, and each average truncates: (1 + 2) / 2 =
    // 1, (4 + 5) / 2 = 4, (7 + 9) / 2 = 8.
    QTest::newRow("shares averaged by integer division")
        << QVector<uint16_t>{1, 2, 4, 5, 7, 9} << 3 << 0 << false << QVector<uint32_t>{1, 4, 8} << false;
    // Five values into two columns split 2 and 3: (10 + 20) / 2 = 15 and (30 + 40 + 50) / 3 = 40.
    QTest::newRow("uneven shares")
        << QVector<uint16_t>{10, 20, 30, 40, 50} << 2 << 0 << false << QVector<uint32_t>{15, 40} << false;
    // With more columns than values, each value is repeated across the columns that fall on it,
    // rather than reading past the input.
    QTest::newRow("fewer values than columns take the start value")
        << QVector<uint16_t>{3, 9} << 4 << 0 << false << QVector<uint32_t>{3, 3, 9, 9} << false;
    QTest::newRow("16.16 scale")
        << QVector<uint16_t>{65535, 32768} << 2 << 17 << false << QVector<uint32_t>{16, 8} << false;
    QTest::newRow("zeros are silent")
        << QVector<uint16_t>{0, 0, 0, 0} << 2 << 0 << false << QVector<uint32_t>{0, 0} << true;
    QTest::newRow("one column above 0 is sound")
        << QVector<uint16_t>{0, 0, 0, 3} << 2 << 0 << false << QVector<uint32_t>{0, 1} << false;
    QTest::newRow("no values give zero columns")
        << QVector<uint16_t>{} << 3 << 0 << false << QVector<uint32_t>{0, 0, 0} << true;
}

void tst_QBaseAudioDataWidget::transData()
{
    QFETCH(QVector<uint16_t>, values);
    QFETCH(int, outCount);
    QFETCH(int, scale);
    QFETCH(bool, constancy);
    QFETCH(QVector<uint32_t>, out);
    QFETCH(bool, silent);

    // A spare value past the given ones shows that nothing beyond them is read.
    QVector<uint16_t> buffer = values;
    // A sentinel past the real input: if it were read, the averages and the silence flag in the
    // rows would come out differently.
    buffer.append(60000);
    // Prefilled with a marker so that any column the call leaves unwritten shows up in the
    // comparison; every row expects all columns replaced, even for empty input.
    QVector<uint32_t> columns(outCount, 0xDEADu);
    QCOMPARE(RN_MEDIA_COM::TransData(buffer.constData(), values.size(), columns.data(), outCount, scale, constancy),
             silent);
    QCOMPARE(columns, out);
}

void tst_QBaseAudioDataWidget::transDataRefusesMissingBuffers()
{
    const uint16_t values[2] = {5, 5};
    uint32_t out[2] = {7, 7};
    // A null input, a null output or a zero column count each make the call report silence; the
    // untouched out values checked after it show nothing was written.
    QVERIFY(RN_MEDIA_COM::TransData(nullptr, 2, out, 2, 0, false));
    QVERIFY(RN_MEDIA_COM::TransData(values, 2, nullptr, 2, 0, false));
    QVERIFY(RN_MEDIA_COM::TransData(values, 2, out, 0, 0, false));
    QCOMPARE(out[0], 7u);
    QCOMPARE(out[1], 7u);
}

void tst_QBaseAudioDataWidget::counts_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("barWidth");
    QTest::addColumn<int>("barSpacing");
    QTest::addColumn<int>("blockHeight");
    QTest::addColumn<int>("blockSpacing");
    QTest::addColumn<int>("bars");
    QTest::addColumn<int>("levels");

    // The expected counts fit (side + spacing) / (step + spacing), so the last bar or block needs
    // no trailing gap: (400 + 3) / 8 = 50 bars and (100 + 2) / 6 = 17 levels.
    QTest::newRow("400 x 100") << QSize(400, 100) << 5 << 3 << 4 << 2 << 50 << 17;
    QTest::newRow("301 x 31") << QSize(301, 31) << 2 << 1 << 2 << 1 << 100 << 10;
    QTest::newRow("defaults") << QSize(40, 20) << 1 << 0 << 1 << 0 << 40 << 20;
    // Zero-sized steps must give zero bars and levels rather than dividing by zero.
    QTest::newRow("zero steps") << QSize(40, 20) << 0 << 0 << 0 << 0 << 0 << 0;
}

void tst_QBaseAudioDataWidget::counts()
{
    QFETCH(QSize, size);
    QFETCH(int, barWidth);
    QFETCH(int, barSpacing);
    QFETCH(int, blockHeight);
    QFETCH(int, blockSpacing);

    QBaseAudioDataWidget view;
    AudioDataAttribute look = blocksLook(barWidth, barSpacing, blockHeight, blockSpacing);
    look.m_showPeaks = true;
    view.setAudioDataAttribute(look);
    view.resize(size);
    view.show(); // showing lays the bars out
    QFETCH(int, bars);
    QFETCH(int, levels);
    QCOMPARE(view.barCount(), bars);
    QCOMPARE(view.levelsPerBar(), levels);
    // The bar and peak vectors are sized to the bar count, one entry per bar.
    QCOMPARE(view.bars().size(), bars);
    QCOMPARE(view.peaks().size(), bars);
}

void tst_QBaseAudioDataWidget::polylineDropsSpacing()
{
    QBaseAudioDataWidget view;
    AudioDataAttribute look = blocksLook(5, 3, 4, 2);
    look.m_mode = 2;
    view.setAudioDataAttribute(look);
    // Polyline mode clears both spacings when the look is set, so the counts below are 400 / 5 =
    // 80 bars and 100 / 4 = 25 levels.
    QCOMPARE(view.audioDataAttribute().m_barSpacing, 0);
    QCOMPARE(view.audioDataAttribute().m_blockSpacing, 0);
    view.resize(400, 100);
    // The widget is never shown here, so the layout is recomputed explicitly.
    view.resizeChange();
    QCOMPARE(view.barCount(), 80);
    QCOMPARE(view.levelsPerBar(), 25);
}

void tst_QBaseAudioDataWidget::highRateUsesLeadingValues()
{
    // One bar and no whole level in the height: the bar is the plain average of the values used.
    QBaseAudioDataWidget view;
    view.setAudioDataAttribute(blocksLook(10, 0, 50, 0));
    view.resize(10, 20);
    view.resizeChange();
    QCOMPARE(view.barCount(), 1);
    QCOMPARE(view.levelsPerBar(), 0);

    // Only the first 1486 values are 100; if any 60000 were averaged in at 22050, the bar would
    // rise above 100.
    QVector<uint16_t> values(2048, 60000);
    for (int i = 0; i < 1486; ++i)
        values[i] = 100;
    feed(view, values, 22050);
    QCOMPARE(view.bars(), QVector<int>{100});

    // Below 16,000 the whole block counts.
    feed(view, QVector<uint16_t>{100, 300}, 15999);
    // The whole two-value block is averaged: (100 + 300) / 2 = 200.
    QCOMPARE(view.bars(), QVector<int>{200});
}

void tst_QBaseAudioDataWidget::peaksFall_data()
{
    QTest::addColumn<bool>("accelerated");
    QTest::addColumn<QVector<int>>("drops");
    // Cumulative drops trace the accelerated fall as 99, 99, 98, 96, 93, 89, 83; the steady fall
    // loses one level per silent block.
    QTest::newRow("accelerated") << true << QVector<int>{0, 0, 1, 2, 3, 4, 6};
    QTest::newRow("steady") << false << QVector<int>{1, 1, 1, 1, 1, 1, 1};
}

void tst_QBaseAudioDataWidget::peaksFall()
{
    QFETCH(bool, accelerated);
    QFETCH(QVector<int>, drops);

    QBaseAudioDataWidget view;
    AudioDataAttribute look = blocksLook(4, 0, 1, 0);
    look.m_showPeaks = true;
    look.m_acceleratedFall = accelerated ? 1 : 0;
    view.setAudioDataAttribute(look);
    view.resize(4, 100); // one bar of 100 levels
    view.resizeChange();

    // Full-scale values fill the single bar to its top level, index 99 of 100.
    feed(view, QVector<uint16_t>(16, 65535));
    QCOMPARE(view.bars(), QVector<int>{99});
    QCOMPARE(view.peaks(), QVector<int>{99});
    int peak = 99;
    for (int drop : drops) {
        feed(view, QVector<uint16_t>(16, 0));
        peak -= drop;
        QCOMPARE(view.peaks(), QVector<int>{peak});
    }
    // A higher bar lifts the mark again, and the fall starts over.
    feed(view, QVector<uint16_t>(16, 65535));
    QCOMPARE(view.peaks(), QVector<int>{99});
    feed(view, QVector<uint16_t>(16, 0));
    // The first silent block after the lift drops by the first step again, 0 accelerated or 1
    // steady, which shows the fall counter was reset.
    QCOMPARE(view.peaks(), QVector<int>{99 - drops.first()});
}

void tst_QBaseAudioDataWidget::silencePerMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVector<uint16_t>>("values");
    QTest::addColumn<bool>("silent");

    // Polyline silence follows the constancy rule of TransData: every value within 10 of 5000 is
    // silent, while 4989 is 11 below it and counts as sound.
    QTest::newRow("polyline, steady hum") << 2 << QVector<uint16_t>{5000, 5010, 4990, 5003} << true;
    QTest::newRow("polyline, a step of 11") << 2 << QVector<uint16_t>{5000, 5010, 4989, 5003} << false;
    QTest::newRow("blocks, loud") << 1 << QVector<uint16_t>{50000, 50010, 49990, 50003} << false;
    // Averages of 100 and 200 stay below one of the ten levels in each bar, so blocks mode reports
    // silence although the values are not zero.
    QTest::newRow("blocks, too quiet for one level") << 1 << QVector<uint16_t>{100, 0, 200, 0} << true;
    QTest::newRow("blocks, zeros") << 1 << QVector<uint16_t>{0, 0, 0, 0} << true;
    QTest::newRow("meter, zeros") << 3 << QVector<uint16_t>{0, 0, 0, 0} << true;
    QTest::newRow("meter, faint") << 3 << QVector<uint16_t>{1, 0, 0, 0} << true; // sqrt(1 / 4) = 0
    QTest::newRow("meter, sound") << 3 << QVector<uint16_t>{4, 4, 4, 4} << false;
}

void tst_QBaseAudioDataWidget::silencePerMode()
{
    QFETCH(int, mode);
    QFETCH(QVector<uint16_t>, values);
    QFETCH(bool, silent);

    QBaseAudioDataWidget view;
    AudioDataAttribute look = blocksLook(10, 0, 10, 0);
    look.m_mode = mode;
    view.setAudioDataAttribute(look);
    view.resize(20, 100); // 2 bars of 10 levels
    view.resizeChange();
    // 8000 is below 16,000, so the whole block is used in every mode.
    QCOMPARE(feed(view, values, 8000), silent);
}

void tst_QBaseAudioDataWidget::nullBlockClearsDisplay()
{
    QBaseAudioDataWidget view;
    AudioDataAttribute look = blocksLook(5, 3, 4, 2);
    look.m_showPeaks = true;
    look.m_barColor = Qt::red;
    look.m_peakColor = Qt::green;
    view.setAudioDataAttribute(look);
    view.setBackgroundColor(QColor(26, 26, 26));
    view.setBackgroundColor(QColor()); // an invalid colour is ignored
    view.resize(80, 60);
    view.show();

    feed(view, QVector<uint16_t>(64, 40000));
    QVERIFY(view.peaks().first() > 0);
    QVERIFY(drawnPixels(view) > 0);

    // A null block with length 0 counts as silence, resets every peak to 0, and leaves the next
    // paint showing only the background colour.
    QVERIFY(view.setAudioData(nullptr, 0));
    QCOMPARE(view.peaks(), QVector<int>(view.barCount(), 0));
    QCOMPARE(drawnPixels(view), 0);
    const QImage image = view.grab().toImage();
    QCOMPARE(image.pixelColor(40, 30), QColor(26, 26, 26));

    // A paint without a new block shows only the background, too.
    feed(view, QVector<uint16_t>(64, 40000));
    // The first paint after a block draws bars; the grab on the next line paints again without a
    // new block.
    QVERIFY(drawnPixels(view) > 0);
    QCOMPARE(drawnPixels(view), 0);
}

void tst_QBaseAudioDataWidget::meter()
{
    // The play dialog's look: level meter 120 high, radius -1, bar width 4, spacing 5.
    QBaseAudioDataWidget view;
    AudioDataAttribute look;
    look.m_mode = 3;
    look.m_meterHeight = 120;
    look.m_cornerRadius = -1;
    look.m_barWidth = 4;
    look.m_barSpacing = 5;
    look.m_meterEdgeColor = Qt::white;
    look.m_meterCentreColor = Qt::white;
    view.setAudioDataAttribute(look);
    view.setBackgroundColor(Qt::black);
    // Diameter 8: 12 + trunc(120 x |ln(8 / 60 x 3 x 0.5) / ln 3|) + 6 x 5 + 6 x 4.
    const int logTerm = int(120 * std::fabs(std::log(8.0 / 60 * 3 * 0.5) / std::log(3.0)));
    // For diameter 8: ln(0.2) / ln 3 ≈ -1.465, and 120 × 1.465 truncates to 175, so the meter is
    // 12 + 175 + 30 + 24 = 241 pixels wide.
    QCOMPARE(view.meterWidth(), 12 + logTerm + 30 + 24);
    QCOMPARE(QBaseAudioDataWidget::getRectWidth(8, 1, 3), 0);
    QCOMPARE(QBaseAudioDataWidget::getArcHeight(0, 120, 1, 3), 0);
    // At the centre of a 120 x 120 image the bar reaches 60 x 3^(20 x 3 / 60) / 3 x 2 = 120.
    QCOMPARE(QBaseAudioDataWidget::getArcHeight(0, 120, 120, 3), 120);
    view.resize(400, 200);
    view.resizeChange();

    // Level 0: every bar falls below 2 pixels and nothing is drawn.
    QVERIFY(view.setAudioData(reinterpret_cast<unsigned char*>(levelBlock({0, 0}).data()), 22050));
    QCOMPARE(drawnPixels(view), 0);

    // Loud blocks raise the smoothed level: 0.8 x level + 0.2 x trunc(sqrt(mean) x 100).
    QByteArray loud = levelBlock(QVector<uint16_t>(64, 40000));
    // sqrt(40000) × 100 = 20000 per block, so the level goes 4000, 7200, 9760 and so on, truncated
    // to an integer each step; a false result means sound.
    uint32_t level = 0;
    for (int i = 0; i < 20; ++i) {
        QVERIFY(!view.setAudioData(reinterpret_cast<unsigned char*>(loud.data()), 22050));
        level = uint32_t(level * 0.8 + 20000 * (1 - 0.8));
        QCOMPARE(view.level(), level);
    }
    const QImage image = view.grab().toImage();
    // Centred bars in the meter's colour; the edges of the widget keep the background.
    QCOMPARE(image.pixelColor(200, 100), QColor(Qt::white));
    QCOMPARE(image.pixelColor(200, 100 - 55), QColor(Qt::white));
    QCOMPARE(image.pixelColor(2, 100), QColor(Qt::black));
    QCOMPARE(image.pixelColor(200, 2), QColor(Qt::black));
    // Mirrored about the centre, with gaps between the bars.
    const int centre = (400 - view.meterWidth()) / 2 + view.meterWidth() / 2;
    int gaps = 0;
    for (int dx = 0; dx < view.meterWidth() / 2; ++dx) {
        const bool right = image.pixelColor(centre + dx, 100) == Qt::white;
        QCOMPARE(image.pixelColor(centre - 1 - dx, 100) == Qt::white, right);
        gaps += !right;
    }
    // The spacing of 5 must leave uncoloured columns on the row through the centre.
    QVERIFY(gaps > 0);
}

QTEST_MAIN(tst_QBaseAudioDataWidget)
#include "tst_QBaseAudioDataWidget.moc"
