#pragma once

#include <QString>
#include <QtGlobal>

class QFont;
class QScrollBar;

// The one time/pixel converter of a timeline. Everything placed on the time axis converts
// through it, so a block, its waveform, the playhead and a marker at the same time land on
// the same pixel. Positions are content pixels from time 0; times are microseconds.
class QTimelinePrivate
{
public:
    QTimelinePrivate() = default;

    void setSecondPixelLen(double pixelsPerSecond) { m_secondPixelLen = pixelsPerSecond; }
    double getSecondPixelLen() const { return m_secondPixelLen; }
    void setViewHScorllBar(QScrollBar* bar) { m_hScrollBar = bar; }
    QScrollBar* getViewHScorllBar() const { return m_hScrollBar; }
    // The content x at the visible area's left edge and the visible width; 0 without a bar.
    int scrollValue() const;
    int pageStep() const;
    void setFixedTimeLength(qint64 length) { m_fixedTimeLength = length; }
    qint64 fixedTimeLength() const { return m_fixedTimeLength; }

    // The 0.01 is added before truncation toward zero: pixel -1 at 2 px/s is -499,999 µs.
    qint64 PosConvertTime(int pos) const
    {
        return static_cast<qint64>(pos * (1.0 / m_secondPixelLen) * 1000000.0 + 0.01);
    }
    double timeConvertPos(qint64 time) const
    {
        return static_cast<double>(time) * m_secondPixelLen / 1000000.0;
    }
    // The rounded form every paint and hit test uses.
    int timeConvertVisiblePos(qint64 time) const;
    // Times that hold every block drawn on any content pixel from left to right: a paint or a
    // hit test asks its tracks for the blocks in this range. The whole axis without a scale.
    void timeSpanOfPixels(int left, int right, qint64& from, qint64& to) const;

    static bool equalDouble(double a, double b);
    // "hh:mm:ss.zzz"; hours grow past two digits, negative times read as 0.
    QString timeConvertSting(qint64 time) const;
    // Wraps the text so that no line is wider than 200 pixels in the font.
    QString splitStringline(QString text, QFont& font) const;
    // The same wrap at any width: spaces first, a word wider than the width is cut.
    static QString wrapText(const QString& text, const QFont& font, int width);
    // Keeps the first count lines, each ended by a line break, followed by "...".
    QString cutStringLine(QString text, int count) const;

private:
    double m_secondPixelLen = 2.0;
    QScrollBar* m_hScrollBar = nullptr;
    qint64 m_fixedTimeLength = 0;
};
