/*
 * Tests the timeline's shared view state object: its defaults and setters, conversion between
 * pixels and microseconds at a given pixels-per-second rate, tolerant double comparison, time
 * text, cutting text to a line count, and wrapping text to a pixel width. The conversion,
 * comparison, text and cut cases are data-driven from tables read through timelineExpected. The
 * wrap cases build their own text and check the result against widths measured with lineWidth.
 * Each case works on a fresh QTimelinePrivate, so no state carries over between rows.
 */
#include "TimelineExpected.h"

#include "timeline/model/QTimelinePrivate.h"

#include <QFont>
#include <QFontMetrics>
#include <QScrollBar>
#include <QtTest>

namespace {
int lineWidth(const QFont& font, const QString& text)
{
    // A null rectangle with TextSingleLine measures the text as one unbroken line. The wrap checks
    // hold each line to this width.
    return QFontMetrics(font).boundingRect(QRect(), Qt::TextSingleLine, text).width();
}
}

class tst_QTimelinePrivate : public QObject
{
    Q_OBJECT

private slots:
    void viewState();
    void pixelToTime_data();
    void pixelToTime();
    void timeToPixel_data();
    void timeToPixel();
    void equalDouble_data();
    void equalDouble();
    void timeText_data();
    void timeText();
    void cutLines_data();
    void cutLines();
    void wrapKeepsShortText_data();
    void wrapKeepsShortText();
    void wrapBreaksAtSpaces();
    void wrapCutsLongWords();
};

void tst_QTimelinePrivate::viewState()
{
    QTimelinePrivate info;
    QCOMPARE(info.getSecondPixelLen(), 2.0);
    QCOMPARE(info.getViewHScorllBar(), nullptr);
    QCOMPARE(info.fixedTimeLength(), qint64(0));

    QScrollBar bar(Qt::Horizontal);
    info.setViewHScorllBar(&bar);
    info.setSecondPixelLen(40.0);
    info.setFixedTimeLength(60000000);
    QCOMPARE(info.getViewHScorllBar(), &bar);
    QCOMPARE(info.getSecondPixelLen(), 40.0);
    QCOMPARE(info.fixedTimeLength(), qint64(60000000));
    // At 40 px/s, 40 px is one second, so the conversion yields 1000000 microseconds.
    QCOMPARE(info.PosConvertTime(40), qint64(1000000));
}

void tst_QTimelinePrivate::pixelToTime_data()
{
    QTest::addColumn<double>("pps");
    QTest::addColumn<int>("px");
    QTest::addColumn<qint64>("time");
    for (const QJsonValue& row : timelineExpected("posToTime")) {
        const QJsonObject o = row.toObject();
        QTest::addRow("%g px/s, px %d", o["pps"].toDouble(), o["px"].toInt())
            << o["pps"].toDouble() << o["px"].toInt() << jsonTime(o["time"]);
    }
}

void tst_QTimelinePrivate::pixelToTime()
{
    QFETCH(double, pps);
    QFETCH(int, px);
    QFETCH(qint64, time);
    QTimelinePrivate info;
    info.setSecondPixelLen(pps);
    QCOMPARE(info.PosConvertTime(px), time);
}

void tst_QTimelinePrivate::timeToPixel_data()
{
    QTest::addColumn<double>("pps");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<double>("exact");
    QTest::addColumn<int>("visible");
    for (const QJsonValue& row : timelineExpected("timeToPos")) {
        const QJsonObject o = row.toObject();
        QTest::addRow("%g px/s, %lld us", o["pps"].toDouble(), jsonTime(o["time"]))
            << o["pps"].toDouble() << jsonTime(o["time"]) << o["exact"].toDouble() << o["visible"].toInt();
    }
}

void tst_QTimelinePrivate::timeToPixel()
{
    QFETCH(double, pps);
    QFETCH(qint64, time);
    QFETCH(double, exact);
    QFETCH(int, visible);
    QTimelinePrivate info;
    info.setSecondPixelLen(pps);
    // Each row checks both the exact fractional position and the whole-pixel visible position for
    // the same time.
    QCOMPARE(info.timeConvertPos(time), exact);
    QCOMPARE(info.timeConvertVisiblePos(time), visible);
}

void tst_QTimelinePrivate::equalDouble_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<bool>("equal");
    for (const QJsonValue& row : timelineExpected("equalDouble")) {
        const QJsonObject o = row.toObject();
        QTest::addRow("%.9g vs %.9g", o["a"].toDouble(), o["b"].toDouble())
            << o["a"].toDouble() << o["b"].toDouble() << o["equal"].toBool();
    }
}

void tst_QTimelinePrivate::equalDouble()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(bool, equal);
    QCOMPARE(QTimelinePrivate::equalDouble(a, b), equal);
    // Both argument orders must give the same answer, so the comparison has to be symmetric.
    QCOMPARE(QTimelinePrivate::equalDouble(b, a), equal);
}

void tst_QTimelinePrivate::timeText_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<QString>("text");
    for (const QJsonValue& row : timelineExpected("timeText")) {
        const QJsonObject o = row.toObject();
        // The time is stored as a string and parsed with toLongLong because JSON numbers are
        // doubles and cannot hold every 64-bit integer exactly.
        const qint64 time = o["time"].toString().toLongLong();
        QTest::addRow("%lld us", time) << time << o["text"].toString();
    }
}

void tst_QTimelinePrivate::timeText()
{
    QFETCH(qint64, time);
    QFETCH(QString, text);
    QCOMPARE(QTimelinePrivate().timeConvertSting(time), text);
}

void tst_QTimelinePrivate::cutLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("result");
    int i = 0;
    for (const QJsonValue& row : timelineExpected("cutLines")) {
        const QJsonObject o = row.toObject();
        // Rows are named by a running index and the line count, not by their text.
        QTest::addRow("case %d, %d lines", i++, o["count"].toInt())
            << o["text"].toString() << o["count"].toInt() << o["result"].toString();
    }
}

void tst_QTimelinePrivate::cutLines()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, result);
    QCOMPARE(QTimelinePrivate().cutStringLine(text, count), result);
}

void tst_QTimelinePrivate::wrapKeepsShortText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("one short word") << QStringLiteral("Cut");
    QTest::newRow("two spaces inside a line") << QStringLiteral("a  b");
    QTest::newRow("leading space") << QStringLiteral(" a");
}

void tst_QTimelinePrivate::wrapKeepsShortText()
{
    QFETCH(QString, text);
    QFont font;
    // Text that already fits must come back unchanged: a leading space is not trimmed and doubled
    // spaces are not collapsed.
    QCOMPARE(QTimelinePrivate().splitStringline(text, font), text);
}

void tst_QTimelinePrivate::wrapBreaksAtSpaces()
{
    QFont font;
    QStringList words;
    // Sixty words, word0 to word59, joined by single spaces, are far wider than one 200-px line.
    // The check below confirms this before wrapping.
    for (int i = 0; i < 60; ++i)
        words << QStringLiteral("word%1").arg(i);
    const QString text = words.join(QLatin1Char(' '));
    QVERIFY(lineWidth(font, text) > 200);

    const QStringList lines = QTimelinePrivate().splitStringline(text, font).split(QLatin1Char('\n'));
    QVERIFY(lines.size() > 1);
    // Nothing is lost: the lines are the words, broken only where a space was.
    QCOMPARE(lines.join(QLatin1Char(' ')), text);
    for (int i = 0; i < lines.size(); ++i) {
        QVERIFY2(lineWidth(font, lines[i]) <= 200, qPrintable(lines[i]));
        // Each line is as long as it may be: the next word would not have fitted.
        if (i + 1 < lines.size()) {
            // The next line's first word is taken with section up to its first space. Adding it
            // after a space must overflow, which shows that each line is filled as far as it can
            // go.
            const QString longer = lines[i] + QLatin1Char(' ') + lines[i + 1].section(QLatin1Char(' '), 0, 0);
            QVERIFY(lineWidth(font, longer) > 200);
        }
    }
}

void tst_QTimelinePrivate::wrapCutsLongWords()
{
    QFont font;
    // One word of 120 m characters is wider than a line on its own, so it has to be cut inside the
    // word.
    const QString word(120, QLatin1Char('m'));
    const QString text = word + QStringLiteral(" tail");
    QVERIFY(lineWidth(font, word) > 200);

    const QStringList lines = QTimelinePrivate().splitStringline(text, font).split(QLatin1Char('\n'));
    QVERIFY(lines.size() > 1);
    // Spaces are removed before comparing because cuts inside the word add no space and the break
    // before tail drops one. What remains must be every character, in order.
    QCOMPARE(lines.join(QString()).remove(QLatin1Char(' ')), text.simplified().remove(QLatin1Char(' ')));
    // The short tail word must end up on the last line.
    QVERIFY(lines.last().endsWith(QStringLiteral("tail")));
    for (int i = 0; i < lines.size(); ++i) {
        QVERIFY2(lineWidth(font, lines[i]) <= 200, qPrintable(lines[i]));
        // A piece cut from the word is the longest prefix that fits.
        if (i + 1 < lines.size() && lines[i + 1].startsWith(QLatin1Char('m')))
            QVERIFY(lineWidth(font, lines[i] + lines[i + 1].left(1)) > 200);
    }
}

QTEST_MAIN(tst_QTimelinePrivate)
#include "tst_QTimelinePrivate.moc"
