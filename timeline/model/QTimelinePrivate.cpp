/*
 * Provides the converter's rounded pixel positions, the time range a pixel span covers, time text,
 * and wrapping text to a fixed 200-pixel width. Scroll readings come from the horizontal bar when
 * one is set; the text helpers use only font metrics.
 */
#include "timeline/model/QTimelinePrivate.h"

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QScrollBar>
#include <QStringList>

#include <climits>
#include <cmath>
#include <limits>

namespace {
const int kWrapWidth = 200;

int singleLineWidth(const QFontMetrics& metrics, const QString& text)
{
    // An empty rectangle with the single-line flag measures the text's full width without
    // wrapping.
    return metrics.boundingRect(QRect(), Qt::TextSingleLine, text).width();
}
}

int QTimelinePrivate::scrollValue() const { return m_hScrollBar ? m_hScrollBar->value() : 0; }

int QTimelinePrivate::pageStep() const { return m_hScrollBar ? m_hScrollBar->pageStep() : 0; }

int QTimelinePrivate::timeConvertVisiblePos(qint64 time) const
{
    // Adding 0.5 before the cast rounds the result: 1,250,000 µs at 2 px/s is 2.5, read as pixel
    // 3.
    const double pos = timeConvertPos(time) + 0.5;
    // A time far past the view would not fit a pixel coordinate; keep it at the edge.
    if (pos >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (pos <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(pos);
}

void QTimelinePrivate::timeSpanOfPixels(int left, int right, qint64& from, qint64& to) const
{
    // Rounding and the least width a block is drawn at take its pixels a little past its times.
    const double slack = 8.0;
    from = std::numeric_limits<qint64>::min();
    to = std::numeric_limits<qint64>::max();
    // A scale that is zero, negative, NaN or infinite leaves the range open on both sides.
    if (!(m_secondPixelLen > 0.0) || !std::isfinite(m_secondPixelLen))
        return;
    const double perPixel = 1000000.0 / m_secondPixelLen;
    // At 2 px/s each pixel is 500,000 µs, so pixels 100 to 300 give 46,000,000 to 154,000,000 µs.
    const double first = (left - slack) * perPixel;
    const double last = (right + slack) * perPixel;
    // Outside what a time can hold the range stays open on that side.
    const double limit = 9.0e18;
    if (first > -limit)
        from = first < limit ? static_cast<qint64>(std::floor(first)) : static_cast<qint64>(limit);
    if (last < limit)
        to = last > -limit ? static_cast<qint64>(std::ceil(last)) : static_cast<qint64>(-limit);
}

bool QTimelinePrivate::equalDouble(double a, double b)
{
    const double diff = a - b;
    return diff > -0.000001 && diff < 0.000001;
}

QString QTimelinePrivate::timeConvertSting(qint64 time) const
{
    // Milliseconds in 64 bits: 596 hours and more still read right.
    const qint64 ms = time < 0 ? 0 : time / 1000;
    const QChar zero(QLatin1Char('0'));
    // 3,723,456,789 µs becomes 3,723,456 ms and reads 01:02:03.456.
    return QStringLiteral("%1:%2:%3.%4")
        .arg(ms / 3600000, 2, 10, zero)
        .arg((ms / 60000) % 60, 2, 10, zero)
        .arg((ms / 1000) % 60, 2, 10, zero)
        .arg(ms % 1000, 3, 10, zero);
}

QString QTimelinePrivate::splitStringline(QString text, QFont& font) const
{
    return wrapText(text, font, kWrapWidth);
}

QString QTimelinePrivate::wrapText(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    const QStringList words = text.split(QLatin1Char(' '));
    // Splitting always returns at least one part, so first exists even for empty text.
    const QString& first = words.first();

    if (singleLineWidth(metrics, first) > width) {
        int length = 0;
        // Takes the longest prefix of the word that fits, but at least one character, so each
        // recursion shortens the text.
        while (length < first.size() && singleLineWidth(metrics, first.left(length + 1)) <= width)
            ++length;
        if (length == 0)
            length = 1;
        QString remainder = first.mid(length);
        for (int i = 1; i < words.size(); ++i) {
            // The space before the second word is left out when the cut word left nothing behind,
            // so the wrapped rest has no leading space.
            if (i > 1 || !remainder.isEmpty())
                remainder += QLatin1Char(' ');
            remainder += words.at(i);
        }
        return first.left(length) + QLatin1Char('\n') + wrapText(remainder, font, width);
    }
    if (words.size() == 1)
        return text;

    QString line = first;
    int next = 1;
    // Adds words greedily while the joined line still fits; the rest is wrapped recursively.
    while (next < words.size()) {
        const QString longer = line + QLatin1Char(' ') + words.at(next);
        if (singleLineWidth(metrics, longer) > width)
            break;
        line = longer;
        ++next;
    }
    if (next == words.size())
        return line;
    return line + QLatin1Char('\n') + wrapText(words.mid(next).join(QLatin1Char(' ')), font, width);
}

QString QTimelinePrivate::cutStringLine(QString text, int count) const
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Text with count lines or fewer comes back unchanged; a count of 0 gives only "...".
    if (count >= lines.size())
        return text;
    QString cut;
    for (int i = 0; i < count; ++i)
        cut += lines.at(i) + QLatin1Char('\n');
    return cut + QStringLiteral("...");
}
