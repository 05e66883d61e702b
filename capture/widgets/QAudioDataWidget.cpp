/*
 * Turns 16-bit sample blocks into a bar or line level display. setAudioData reduces each block to
 * one level per column, lets each column's peak fall, raises it to the new bar top and marks the
 * widget dirty. paintEvent always draws the background and logo, but draws bars, line and peaks
 * only while dirty, then clears the flag. resizeChange runs on resize and show and sizes the
 * arrays that setAudioData indexes by m_columnCount, so it must run before data arrives.
 */
#include "capture/widgets/QAudioDataWidget.h"

#include "capture/widgets/TransData.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <climits>

namespace {

constexpr int kHeaderSize = 44;
constexpr int kByteCountOffset = 40;
// Blocks of more than this many values per second are cut to their first share of it.
constexpr qint64 kValuesPerSecond = 16000;
constexpr int kLineMode = 1;

} // namespace

QAudioDataWidget::QAudioDataWidget(QWidget* parent, const RN_MEDIA_COM::AudioDataAttribute* attribute)
    : QWidget(parent)
{
    if (attribute) {
        m_barWidth = std::max(1, attribute->m_barWidth);
        m_blockHeight = std::max(1, attribute->m_blockHeight);
        m_mode = attribute->m_mode;
        // A line has no gaps between its points.
        m_columnGap = m_mode == kLineMode ? 0 : attribute->m_barSpacing;
        m_rowGap = m_mode == kLineMode ? 0 : attribute->m_blockSpacing;
        m_showPeaks = attribute->m_showPeaks;
        m_gravity = attribute->m_acceleratedFall != 0;
        m_cornerRadius = attribute->m_cornerRadius;
        m_barColor = attribute->m_barColor;
        m_peakColor = attribute->m_peakColor;
    }
}

QAudioDataWidget::~QAudioDataWidget()
{
    delete m_logo;
}

void QAudioDataWidget::setAudioLogo(const QString& path)
{
    delete m_logo;
    m_logo = new QPixmap(path);
    // A ratio of 2 makes the logo paint at half its pixel size, and paintEvent centres it using
    // that halved size.
    m_logo->setDevicePixelRatio(2);
    update();
}

void QAudioDataWidget::setBackgroundColor(const QColor& color)
{
    if (!color.isValid())
        return;
    m_backgroundColor = color;
    update();
}

bool QAudioDataWidget::setAudioData(unsigned char* block, int value)
{
    if (!block) {
        // A null block resets every peak and its fall speed and clears the dirty flag, so the next
        // paint shows only background and logo; it reports true.
        std::fill(m_peaks.begin(), m_peaks.end(), 0);
        std::fill(m_falls.begin(), m_falls.end(), 0u);
        m_dirty = false;
        update();
        return true;
    }
    // Reads the 32-bit little-endian byte count at offset 40 and halves it for two-byte values.
    // When value is 16000 or more the count is cut in proportion: 88200 bytes give 44100 values,
    // and at 44100 that becomes 44100 * 16000 / 44100 = 16000.
    qint64 valueCount = qFromLittleEndian<quint32>(block + kByteCountOffset) / 2;
    if (value >= kValuesPerSecond)
        valueCount = valueCount * kValuesPerSecond / value;
    auto* values = reinterpret_cast<unsigned short*>(block + kHeaderSize);
    const int count = int(std::min<qint64>(valueCount, INT_MAX));

    // One reduced level per column, counted in whole blocks with m_rowCount as the scale; the flag
    // TransData returns is passed back as it is.
    std::vector<unsigned int> reduced(size_t(m_columnCount), 0u);
    const bool silent = TransData(values, count, reduced.data(), m_columnCount, m_rowCount, m_mode == kLineMode);
    for (int i = 0; i < m_columnCount; ++i) {
        m_columns[size_t(i)] = int(reduced[size_t(i)]);
        if (m_peaks.empty())
            continue;
        int& peak = m_peaks[size_t(i)];
        unsigned int& fall = m_falls[size_t(i)];
        if (peak > 0) {
            // With gravity, fall grows by one per block and the peak drops by fall squared over 8,
            // integer-divided: the first two blocks lose nothing, then 1, 2 and 3 pixels. Without
            // gravity it drops one pixel per block.
            if (m_gravity) {
                fall += 1;
                peak -= int(fall * fall / 8);
            } else {
                peak -= 1;
            }
        }
        const int level = m_columns[size_t(i)];
        // Gives the pixel height of the stack's top: 3 blocks of height 4 with gap 2 give 3 * 6 -
        // 2 = 16. A top above the falling peak replaces it and resets its fall.
        const int height = level > 0 ? level * (m_blockHeight + m_rowGap) - m_rowGap : level;
        if (height > peak) {
            peak = height;
            fall = 0;
        }
    }
    m_dirty = true;
    update();
    return silent;
}

void QAudioDataWidget::refreshTimer()
{
    // Repaints when nothing has been painted yet or when the last paint is older than
    // m_refreshInterval milliseconds.
    if (!m_lastPaint.isValid() || m_lastPaint.msecsTo(QTime::currentTime()) > m_refreshInterval) {
        m_dirty = true;
        update();
    }
}

void QAudioDataWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    resizeChange();
}

void QAudioDataWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    resizeChange();
    repaint();
}

void QAudioDataWidget::resizeChange()
{
    // Drops the dirty flag so that no bars are drawn from the freshly zeroed arrays until data
    // arrives.
    m_dirty = false;
    m_lastWidth = width() - 1;
    m_lastHeight = height() - 1;
    // Width 400 with bar 4 and gap 1 gives (1 + 400) / 5 = 80 columns; adding one gap lets the
    // last bar count without a gap after it. Rows follow the same rule from the height.
    m_columnCount = std::max(0, (m_columnGap + width()) / (m_columnGap + m_barWidth));
    m_columns.assign(size_t(m_columnCount), 0);
    if (m_showPeaks) {
        m_peaks.assign(size_t(m_columnCount), 0);
        m_falls.assign(size_t(m_columnCount), 0u);
    } else {
        m_peaks.clear();
        m_falls.clear();
    }
    m_rowCount = std::max(0, (m_rowGap + height()) / (m_rowGap + m_blockHeight));
}

void QAudioDataWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
    if (m_logo && !m_logo->isNull()) {
        const int x = (width() - m_logo->width() / 2) / 2;
        const int y = (height() - m_logo->height() / 2) / 2;
        painter.drawPixmap(x, y, *m_logo);
    }
    if (!m_dirty)
        return;
    const int bottom = m_lastHeight;
    QPolygon line;
    for (int i = 0; i < m_columnCount; ++i) {
        const int x = (m_barWidth + m_columnGap) * i;
        const int level = m_columns[size_t(i)];
        if (m_mode == kLineMode) {
            line << QPoint(m_barWidth * i, bottom - level * m_blockHeight);
        } else if (level > 0) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_barColor);
            for (int k = 0; k < level; ++k) {
                const QRectF block(x, bottom - m_blockHeight - (m_blockHeight + m_rowGap) * k, m_barWidth,
                                   m_blockHeight);
                painter.drawRoundedRect(block, m_cornerRadius, m_cornerRadius);
            }
            painter.restore();
        }
        if (!m_peaks.empty() && m_peaks[size_t(i)] > 0) {
            painter.setPen(m_peakColor);
            // The peak is a pixel height above the bottom, drawn as a one-pixel line just over it.
            const int y = bottom - 1 - m_peaks[size_t(i)];
            painter.drawLine(x, y, x + m_barWidth - 1, y);
        }
    }
    if (m_mode == kLineMode) {
        painter.setPen(QPen(m_barColor, m_barWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawPolyline(line);
    }
    m_dirty = false;
    if (m_refreshTimer && !m_refreshTimer->isActive())
        m_refreshTimer->start(m_refreshInterval / 2);
    m_lastPaint = QTime::currentTime();
}
