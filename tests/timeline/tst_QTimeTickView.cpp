/*
 * Checks the timeline ruler widget against expected values: its defaults, the zoom ratio and the
 * tick spacing it derives from that ratio, the zoom slider mapping, fitting a fixed time length
 * into the widget width, tick label text, and the colours it paints. Most cases are data-driven.
 * Each _data slot reads one table of a JSON file through rulerExpected and adds a row per object.
 * The matching slot then builds a fresh ruler, applies that row's settings and compares the
 * results. Tick times in the tables are in seconds and are converted to the ruler's microsecond
 * units by microseconds before they are set.
 */
#include "timeline/view/QTimeTickView.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The ruler's expected values, computed by data/ruler.py from the written rules.
QJsonArray rulerExpected(const char* table)
{
    // The file path is built from the SONAVEX_SOURCE_DIR environment variable, so the test has to
    // run with it pointing at the source tree. An unreadable file stops the whole run through
    // qFatal instead of failing a single case.
    QFile file(qEnvironmentVariable("SONAVEX_SOURCE_DIR") + QStringLiteral("/tests/timeline/data/ruler.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    // Malformed JSON gives a null document and a missing table key gives an undefined value;
    // either way the result is an empty array, so that table adds no rows.
    return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String(table)).toArray();
}

// The cast truncates toward zero instead of rounding, so any fraction of a microsecond is dropped;
// for example 0.25 s becomes 250000.
qint64 microseconds(double seconds) { return qint64(seconds * 1000000.0); }

} // namespace

class tst_QTimeTickView : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void scales_data();
    void scales();
    void slider_data();
    void slider();
    void fixedLength_data();
    void fixedLength();
    void ticks_data();
    void ticks();
    void paints();
};

void tst_QTimeTickView::construction()
{
    QTimeTickView ruler;
    QCOMPARE(ruler.getScaleRatio(), 1.0);
    QCOMPARE(ruler.tickSeconds(), 30.0);
    QCOMPARE(ruler.tickPixel(), 75.0);
    // Both tick pairs agree on this rate: 75 px per 30 s and the default 150 px per 60 s each give
    // 2.5 px/s.
    QCOMPARE(ruler.getScaleSecondPixel(), 2.5);
    QCOMPARE(ruler.getDefaultTickTime(), qint64(60000000));
    QCOMPARE(ruler.getDefaultTickPixel(), 150);
    QCOMPARE(ruler.font().pixelSize(), 9);
    // This palette colour is the one that paints expects to find among the major ticks.
    QCOMPARE(ruler.palette().color(QPalette::Inactive, QPalette::Link), QColor(101, 93, 111));
}

void tst_QTimeTickView::scales_data()
{
    QTest::addColumn<double>("tickTime");
    QTest::addColumn<int>("tickPixel");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("expectedRatio");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("pixel");
    QTest::addColumn<double>("pps");
    for (const QJsonValue& v : rulerExpected("scales")) {
        const QJsonObject o = v.toObject();
        QTest::addRow("T %g, P %d, ratio %g", o["T"].toDouble(), o["P"].toInt(), o["x"].toDouble())
            << o["T"].toDouble() << o["P"].toInt() << o["x"].toDouble() << o["ratio"].toDouble()
            << o["seconds"].toDouble() << o["pixel"].toDouble() << o["pps"].toDouble();
    }
}

void tst_QTimeTickView::scales()
{
    QFETCH(double, tickTime);
    QFETCH(int, tickPixel);
    QFETCH(double, ratio);
    QFETCH(double, expectedRatio);
    QFETCH(double, seconds);
    QFETCH(double, pixel);
    QFETCH(double, pps);
    QTimeTickView ruler;
    ruler.setDefaultTickTime(microseconds(tickTime));
    ruler.setDefaultTickPixel(tickPixel);
    // The spy is created after the defaults are set, so only the signal from setScaleRatio is
    // counted, and exactly one is required.
    QSignalSpy changes(&ruler, &QTimeTickView::emitScaleSencondPixelChange);
    ruler.setScaleRatio(ratio);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(ruler.getScaleRatio(), expectedRatio);
    QCOMPARE(ruler.tickSeconds(), seconds);
    QCOMPARE(ruler.tickPixel(), pixel);
    QCOMPARE(ruler.getScaleSecondPixel(), pps);
    // The zoom limits are checked as fixed multiples of the row's tick time in seconds, and they
    // do not depend on the ratio just set.
    QCOMPARE(ruler.getMixScale(), tickTime / 7272);
    QCOMPARE(ruler.getMaxScale(), tickTime / 0.005);
}

void tst_QTimeTickView::slider_data()
{
    QTest::addColumn<double>("tickTime");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("middle");
    QTest::addColumn<int>("value");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("back");
    for (const QJsonValue& v : rulerExpected("sliders")) {
        const QJsonObject o = v.toObject();
        QTest::addRow("T %g, value %d of %d", o["T"].toDouble(), o["value"].toInt(), o["max"].toInt())
            << o["T"].toDouble() << o["min"].toInt() << o["max"].toInt() << o["middle"].toInt()
            << o["value"].toInt() << o["ratio"].toDouble() << o["back"].toInt();
    }
}

void tst_QTimeTickView::slider()
{
    QFETCH(double, tickTime);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, middle);
    QFETCH(int, value);
    QFETCH(double, ratio);
    QFETCH(int, back);
    QTimeTickView ruler;
    ruler.setDefaultTickTime(microseconds(tickTime));
    // The slider position is turned into a ratio, and getScaleSilderValue below turns that ratio
    // back into a position. The expected back value comes from the table and need not equal the
    // input value.
    ruler.silderValueChange(min, max, middle, value);
    QCOMPARE(ruler.getScaleRatio(), ratio);
    QCOMPARE(ruler.getScaleSilderValue(min, max, middle, ruler.getScaleRatio()), back);
}

void tst_QTimeTickView::fixedLength_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("tickPixel");
    QTest::addColumn<double>("tickTime");
    QTest::addColumn<double>("pps");
    for (const QJsonValue& v : rulerExpected("fits")) {
        const QJsonObject o = v.toObject();
        QTest::addRow("%lld us in %d px", qint64(o["length"].toDouble()), o["width"].toInt())
            << qint64(o["length"].toDouble()) << o["width"].toInt() << o["P"].toInt() << o["T"].toDouble()
            << o["pps"].toDouble();
    }
}

void tst_QTimeTickView::fixedLength()
{
    QFETCH(qint64, length);
    QFETCH(int, width);
    QFETCH(int, tickPixel);
    QFETCH(double, tickTime);
    QFETCH(double, pps);
    QTimeTickView ruler;
    ruler.setDefaultTickPixel(tickPixel);
    // Each row's width is applied before the length is set, so the fitted tick time and rate can
    // depend on it.
    ruler.resize(width, 18);
    QSignalSpy fixed(&ruler, &QTimeTickView::emitFixedTimeChange);
    ruler.setFixedTimeLenght(length);
    // Setting the same length a second time must not emit again, as the count of one below
    // requires.
    ruler.setFixedTimeLenght(length);
    QCOMPARE(fixed.count(), 1);
    QCOMPARE(ruler.getDefaultTickTime(), microseconds(tickTime));
    QCOMPARE(ruler.getScaleSecondPixel(), pps);
    // Back to none: the fitted tick time stays.
    ruler.setFixedTimeLenght(0);
    // Clearing the length to 0 counts as a change and emits a second time.
    QCOMPARE(fixed.count(), 2);
    QCOMPARE(ruler.getDefaultTickTime(), microseconds(tickTime));
}

void tst_QTimeTickView::ticks_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    for (const QJsonValue& v : rulerExpected("labels")) {
        const QJsonObject o = v.toObject();
        QTest::addRow("%s", qPrintable(o["text"].toString())) << qint64(o["ms"].toDouble()) << o["text"].toString();
    }
}

void tst_QTimeTickView::ticks()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(QTimeTickView::tickTimeText(ms), text);
    // The minor tick count switches between 140 and 141. These two checks do not depend on the row
    // and repeat for each label.
    QCOMPARE(QTimeTickView::minorTickCount(141), 9);
    QCOMPARE(QTimeTickView::minorTickCount(140), 4);
}

void tst_QTimeTickView::paints()
{
    QTimeTickView ruler;
    ruler.resize(300, 18);
    ruler.setStartValue(1000);
    QImage image(ruler.size(), QImage::Format_ARGB32);
    // The image is filled white first, so any pixel the ruler leaves unpainted shows up as white
    // in the counts.
    image.fill(Qt::white);
    ruler.render(&image);
    QMap<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // The map is never empty here because every pixel of the 300 by 18 image is counted. On a tie,
    // the strict comparison keeps the earlier, lower key.
    QRgb most = counts.firstKey();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    // The most frequent colour is taken to be the ruler's background.
    QCOMPARE(QColor(most), QColor(31, 36, 42));
    QVERIFY(counts.contains(QColor(101, 93, 111).rgb())); // major ticks
    // The bottom line runs along the last row.
    QCOMPARE(QColor(image.pixel(299, 17)), QColor(78, 89, 96));
}

QTEST_MAIN(tst_QTimeTickView)
#include "tst_QTimeTickView.moc"
