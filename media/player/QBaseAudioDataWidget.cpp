/*
 * Turns the player's level blocks into a picture. setAudioData reduces each block either to one
 * bar value per column with a falling peak mark, or, in mode 3, to one smoothed level, then asks
 * for a repaint. paintEvent draws stacked blocks, a polyline or a meter image once and clears
 * m_dataPresent, so a paint with no new block shows only the background and the logo. resizeChange
 * has to run before data arrives, because it sizes the bar and peak arrays from the widget's size.
 * showEvent and resizeEvent both call it.
 */
#include "media/player/QBaseAudioDataWidget.h"

#include "media/player/TransData.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kSampleLengthOffset = 40;
constexpr int kSamplesOffset = 44;

// The meter's logarithmic width term: how far the exponential fall-off reaches before a bar
// gets thinner than the corner diameter.
int logWidth(int diameter, int height, int base)
{
    // The half-height is taken with integer division first, so heights of 80 and 81 both give
    // 40.0. Example: diameter 2, height 80, base 3 gives |log(2/40*3*0.5)/log 3| = 2.358, and 80
    // times that is 188.
    const double half = double(height / 2);
    return int(height * std::fabs(std::log(diameter / half * base * 0.5) / std::log(double(base))));
}

} // namespace

QBaseAudioDataWidget::QBaseAudioDataWidget(QWidget* parent)
    : QWidget(parent)
{
}

QBaseAudioDataWidget::~QBaseAudioDataWidget() = default;

void QBaseAudioDataWidget::setAudioDataAttribute(const RN_MEDIA_COM::AudioDataAttribute& attribute)
{
    m_look = attribute;
    // The polyline advances by the bar width alone, so both spacings are forced to zero in mode 2.
    if (m_look.m_mode == 2) {
        m_look.m_barSpacing = 0;
        m_look.m_blockSpacing = 0;
    }
    if (m_look.m_mode != 3)
        return;
    // A radius of 0, or any negative value other than -1, keeps the previous diameter, which
    // starts at 1.
    if (m_look.m_cornerRadius > 0)
        m_cornerDiameter = int(m_look.m_cornerRadius * 2);
    else if (m_look.m_cornerRadius == -1)
        m_cornerDiameter = m_look.m_barWidth * 2;
    // Example: radius 1, height 80, base 3, spacing 0 and bar width 1 give 12 + 188 + 0 + 6 = 206
    // pixels.
    m_meterWidth = 12 + getRectWidth(m_cornerDiameter, m_look.m_meterHeight, m_look.m_meterBase)
        + 6 * m_look.m_barSpacing + 6 * m_look.m_barWidth;
}

RN_MEDIA_COM::AudioDataAttribute QBaseAudioDataWidget::audioDataAttribute() const
{
    return m_look;
}

void QBaseAudioDataWidget::setBackgroundColor(const QColor& color)
{
    if (color.isValid())
        m_backgroundColor = color;
}

void QBaseAudioDataWidget::setAudioLogo(const QImage& logo)
{
    m_logo = logo;
}

int QBaseAudioDataWidget::getRectWidth(int diameter, int height, int base)
{
    // Heights -1, 0 and 1 give 0, because for them the half-height in logWidth would be zero.
    if (unsigned(height) + 1 < 3)
        return 0;
    return logWidth(diameter, height, base);
}

int QBaseAudioDataWidget::getArcHeight(int offset, int imageHeight, int imageWidth, int base)
{
    if (unsigned(imageWidth) + 1 < 3)
        return 0;
    // The exponent falls linearly as the offset moves out from the centre. Example: with width
    // 206, height 80 and base 3, offset 0 gives exponent 102/103, so 40*2.97/3*2 = 79, and offset
    // 34 gives exponent 0, so 26.
    const double exponent = double((imageWidth / 6 - offset) * 3) / double(imageWidth / 2);
    return int((imageHeight / 2) * std::pow(double(base), exponent) / base * 2);
}

void QBaseAudioDataWidget::resizeChange()
{
    m_drawRect = QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1));
    const int barStep = m_look.m_barSpacing + m_look.m_barWidth;
    const int blockStep = m_look.m_blockSpacing + m_look.m_blockHeight;
    // This counts n bars with n-1 gaps. Example: width 400, bar width 4 and spacing 2 give
    // (2+400)/6 = 67 bars, and 67*4 + 66*2 = 400.
    m_barCount = barStep > 0 ? std::max(0, (m_look.m_barSpacing + width()) / barStep) : 0;
    m_bars = QVector<int>(m_barCount, 0);
    // The peak arrays stay empty when peaks are off. That is what keeps the peak loop in
    // setAudioData and the peak drawing from doing any work.
    if (m_look.m_showPeaks) {
        m_peaks = QVector<int>(m_barCount, 0);
        m_fallCounters = QVector<uint32_t>(m_barCount, 0u);
    } else {
        m_peaks.clear();
        m_fallCounters.clear();
    }
    m_levelsPerBar = blockStep > 0 ? (m_look.m_blockSpacing + height()) / blockStep : 0;
}

void QBaseAudioDataWidget::refreshTimer()
{
}

bool QBaseAudioDataWidget::setAudioData(unsigned char* block, int halfRate)
{
    // A null block marks the display as empty and drops every peak, then reports silence.
    if (!block) {
        m_dataPresent = false;
        m_peaks.fill(0);
        m_fallCounters.fill(0u);
        update();
        return true;
    }
    uint32_t byteLength;
    std::memcpy(&byteLength, block + kSampleLengthOffset, sizeof byteLength);
    // The header's length is in bytes and the values are 16 bits each, so 2048 bytes make 1024
    // values.
    int n = int(byteLength / 2);
    const auto* values = reinterpret_cast<const uint16_t*>(block + kSamplesOffset);

    bool silent;
    if (m_look.m_mode == 3) {
        uint64_t sum = 0;
        for (int i = 0; i < n; ++i)
            sum += values[i];
        // The mean value is square-rooted and scaled by 100. Example: a mean of 400 gives d =
        // 2000.
        const uint32_t d = n > 0 ? uint32_t(std::sqrt(double(sum / uint64_t(n))) * 100) : 0;
        // The level keeps 80% of its old value and takes 20% of the new one. From 0, a block with
        // d = 2000 raises it to 400.
        m_level = uint32_t(m_level * 0.8 + d * (1 - 0.8));
        silent = d == 0;
    } else {
        // Only the share of the values up to 16000 is passed on. Example: at a half rate of 22050,
        // 1024 values become 743.
        if (halfRate >= 16000)
            n = int(int64_t(n) * 16000 / halfRate);
        QVector<uint32_t> columns(m_barCount);
        silent = RN_MEDIA_COM::TransData(values, n, columns.data(), m_barCount,
                                         m_levelsPerBar >= 1 ? m_levelsPerBar : 0, m_look.m_mode == 2);
        for (int i = 0; i < m_barCount; ++i)
            m_bars[i] = int(columns[i]);
        // In mode 2 the silence answer from TransData is kept. Otherwise a block counts as silent
        // when every bar is 0.
        if (m_look.m_mode != 2)
            silent = std::all_of(m_bars.cbegin(), m_bars.cend(), [](int v) { return v == 0; });

        const int blockStep = m_look.m_blockSpacing + m_look.m_blockHeight;
        for (int i = 0; i < m_peaks.size() && i < m_barCount; ++i) {
            int& peak = m_peaks[i];
            uint32_t& counter = m_fallCounters[i];
            if (peak > 0) {
                // An accelerated peak falls by counter²/8 per block: 0 for the first two blocks,
                // then 1, 2, 3, and 8 on the eighth.
                if (m_look.m_acceleratedFall) {
                    ++counter;
                    peak -= int(counter * counter / 8);
                } else {
                    peak -= 1;
                }
            }
            const int v = m_bars[i];
            // A bar of v blocks is v*(height+spacing)-spacing pixels tall. Example: 3 blocks of 4
            // with spacing 1 give 14 pixels.
            const int pixels = v > 0 ? v * blockStep - m_look.m_blockSpacing : v;
            // A bar that reaches the peak pushes it up and restarts its fall count.
            if (peak < pixels) {
                peak = pixels;
                counter = 0;
            }
        }
    }
    m_dataPresent = true;
    update();
    return silent;
}

QImage QBaseAudioDataWidget::meterImage() const
{
    const int base = m_look.m_meterBase;
    int w = std::min(width(), m_meterWidth);
    int h = m_look.m_meterHeight;
    // On a widget shorter than the meter, the width is recomputed from the logarithmic term alone,
    // without the fixed and per-bar parts that setAudioDataAttribute adds.
    if (height() < h) {
        h = height();
        w = h >= 2 ? logWidth(m_cornerDiameter, h, base) : 0;
    }
    if (w < 1 || h < 1)
        return {};
    // A level of 15000 or more fills the bars to their full arc height.
    const double fraction = std::min(1.0, m_level / 15000.0);

    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const int half = w / 2;
    QLinearGradient left(0, 0, half, 0);
    left.setColorAt(0, m_look.m_meterEdgeColor);
    left.setColorAt(1, m_look.m_meterCentreColor);
    painter.fillRect(QRect(0, 0, half, h), left);
    QLinearGradient right(half, 0, 2 * half, 0);
    right.setColorAt(0, m_look.m_meterCentreColor);
    right.setColorAt(1, m_look.m_meterEdgeColor);
    painter.fillRect(QRect(half, 0, half, h), right);

    const int barWidth = m_look.m_barWidth;
    const int a = barWidth / 2;
    // Spacing below 1 counts as 2. The step adds only half a bar width, so neighbouring bars can
    // overlap.
    const int step = (m_look.m_barSpacing < 1 ? 2 : m_look.m_barSpacing) + a;
    const double radius = m_look.m_cornerRadius == -1 ? barWidth * 2.0 : double(int(m_look.m_cornerRadius));
    QPainterPath holes;
    if (half >= a && step > 0) {
        for (int o = 0; o <= half - a; o += step) {
            int bar = int(getArcHeight(o, h, w, base) * fraction);
            // Bars shorter than 6 are rounded down to an even height. Once a bar is below 2 the
            // loop stops, since the arc only gets lower further out.
            if (bar < 6)
                bar &= ~1;
            if (bar < 2)
                break;
            const int drawn = std::max(bar, barWidth);
            const double y = h / 2 - drawn / 2;
            holes.addPath(QBaseImageDraw::GetRoundedRectanglePath(QRectF(half + o - a, y, barWidth, drawn), radius));
            // Each bar is mirrored to the left of the centre; the centre bar is added only once.
            if (o > 0)
                holes.addPath(QBaseImageDraw::GetRoundedRectanglePath(QRectF(half - o - a, y, barWidth, drawn), radius));
        }
    }
    // The full rectangle is added under the odd-even rule and the path is filled with the clear
    // mode. This wipes everything outside the bars, so the edge-to-centre gradient shows only
    // inside them.
    holes.addRect(QRectF(0, 0, w, h));
    holes.setFillRule(Qt::OddEvenFill);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(holes, Qt::black);
    return image;
}

void QBaseAudioDataWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
    if (!m_logo.isNull()) {
        const qreal ratio = m_logo.devicePixelRatio();
        // The logo is centred by its device-independent size, so a high-density image is not
        // placed off-centre.
        painter.drawImage(QPoint(int((width() - m_logo.width() / ratio) * 0.5),
                                 int((height() - m_logo.height() / ratio) * 0.5)),
                          m_logo);
    }
    if (m_look.m_mode == 0 || !m_dataPresent)
        return;
    if (m_look.m_mode == 3) {
        const QImage meter = meterImage();
        if (!meter.isNull())
            painter.drawImage(QPoint((width() - meter.width()) / 2, (height() - meter.height()) / 2), meter);
        m_dataPresent = false;
        return;
    }
    const int bottom = height() - 1;
    const int blockHeight = m_look.m_blockHeight;
    QPainterPath line;
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < m_barCount; ++i) {
        const int v = m_bars[i];
        const int x = (m_look.m_barWidth + m_look.m_barSpacing) * i;
        if (m_look.m_mode == 2) {
            // Level 0 lies on the bottom row, and each level raises the point by one block height.
            const QPointF point(m_look.m_barWidth * i, bottom - v * blockHeight);
            if (i == 0)
                line.moveTo(point);
            else
                line.lineTo(point);
        } else if (m_look.m_mode == 1) {
            for (int k = 0; k < v; ++k) {
                const int y = bottom - blockHeight - (blockHeight + m_look.m_blockSpacing) * k;
                // Blocks are stacked upward from the bottom, so once one lies fully above the
                // widget, all the rest do as well.
                if (y + blockHeight < 0)
                    break; // the rest lies above the widget
                painter.fillPath(QBaseImageDraw::GetRoundedRectanglePath(QRectF(x, y, m_look.m_barWidth, blockHeight),
                                                                         m_look.m_cornerRadius),
                                 m_look.m_barColor);
            }
        }
        if (m_look.m_showPeaks && i < m_peaks.size() && m_peaks[i] > 0) {
            // The peak mark is a one-pixel line drawn just above the pixel height it records.
            const int y = height() - 2 - m_peaks[i];
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(m_look.m_peakColor);
            painter.drawLine(x, y, x + m_look.m_barWidth - 1, y);
            painter.restore();
        }
    }
    if (m_look.m_mode == 2) {
        painter.setPen(QPen(m_look.m_barColor, m_look.m_barWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(line);
    }
    m_dataPresent = false;
}

void QBaseAudioDataWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    resizeChange();
}

void QBaseAudioDataWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    resizeChange();
    update();
}

void QBaseAudioDataWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
}
