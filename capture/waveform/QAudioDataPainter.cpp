/*
 * Keeps a bounded list of owned waveform blocks and turns each block's samples into per-column
 * levels and falling peak markers for a bar meter, which paintAudioData draws as stacks of rounded
 * blocks. Every public method takes m_mutex, and the *Locked helpers expect it held, so blocks can
 * arrive on one thread while painting runs on another. The layout comes from the last size given
 * to resizeChange or paintAudioData. Until a layout exists, blocks are only judged for silence
 * over m_silenceColumns. Blocks given to addAudioData are owned here and freed with delete[] when
 * dropped, freed, cleared or at destruction.
 */
#include "capture/waveform/QAudioDataPainter.h"

#include "media/player/TransData.h"

#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QtEndian>
#include <algorithm>
#include <climits>

namespace {

// The 16-bit values start after the 44-byte header; the little-endian 32-bit byte count of those
// values sits at offset 40.
constexpr int kHeaderSize = 44;
constexpr int kByteCountOffset = 40;
// Blocks of more than this many values per second are cut to their first share of it.
constexpr qint64 kValuesPerSecond = 16000;

} // namespace

// Sized to SilenceColumns, so the silence check has a buffer before any layout exists.
QAudioDataPainter::QAudioDataPainter()
    : m_silenceColumns(SilenceColumns)
{
}

// Frees every block still stored.
QAudioDataPainter::~QAudioDataPainter()
{
    for (const ACAudioDataInfo& info : m_dataList)
        delete[] info.data;
}

// The block is stored first; the oldest blocks are then freed until at most MaxStoredBlocks
// remain. With a bound of at least one, the new block survives and is read.
bool QAudioDataPainter::addAudioData(ACAudioDataInfo info)
{
    QMutexLocker lock(&m_mutex);
    m_dataList.append(info);
    while (m_dataList.size() > MaxStoredBlocks)
        delete[] m_dataList.takeFirst().data;
    return setAudioDataLocked(info.data, info.count);
}

// The caller keeps ownership of `block`.
bool QAudioDataPainter::setAudioData(const uint8_t* block, int value)
{
    QMutexLocker lock(&m_mutex);
    return setAudioDataLocked(block, value);
}

bool QAudioDataPainter::setAudioDataLocked(const uint8_t* block, int value)
{
    // A null block empties the meter by zeroing the peaks and their fall speeds, and reports
    // silence.
    if (!block) {
        std::fill(m_peaks.begin(), m_peaks.end(), 0);
        std::fill(m_falls.begin(), m_falls.end(), 0u);
        return true;
    }
    // Halving the byte count gives the value count; for example, 32000 bytes with a value of 32000
    // give 16000 values, cut to 16000 * 16000 / 32000 = 8000.
    qint64 valueCount = qFromLittleEndian<quint32>(block + kByteCountOffset) / 2;
    if (value >= kValuesPerSecond)
        valueCount = valueCount * kValuesPerSecond / value;
    const auto* values = reinterpret_cast<const unsigned short*>(block + kHeaderSize);
    // Clamped so the count fits the int the reducers take.
    const int count = int(std::min<qint64>(valueCount, INT_MAX));

    if (m_columns.empty() || m_columnCount < 1) {
        // Not laid out yet: the block's sound is judged over fixed columns, by the same rule.
        return RN_MEDIA_COM::TransPeaks(values, count, m_silenceColumns.data(), SilenceColumns, 0);
    }
    // Each column is the loudest level of its share, not the average: the capture server passes
    // sound on a quarter second at a time, and an average over that many levels reads a tone at
    // two thirds of its height and noise at a fraction of it.
    const bool silent = RN_MEDIA_COM::TransPeaks(values, count, m_columns.data(), m_columnCount, m_rowCount);
    // m_peaks is empty when peaks are not shown, so only the levels are updated.
    if (!m_peaks.empty()) {
        for (int i = 0; i < m_columnCount; ++i) {
            if (m_peaks[i] > 0) {
                // With gravity, each block adds one to the fall speed and the peak drops by speed
                // squared over 8 (0, 0, 1, 2, 3, 4 ...). A peak may go below zero; painting skips
                // those.
                if (m_gravity) {
                    m_falls[i] += 1;
                    m_peaks[i] -= int(m_falls[i] * m_falls[i] / 8);
                } else {
                    m_peaks[i] -= 1;
                }
            }
            const int level = int(m_columns[i]);
            // Level blocks plus the gaps between them, in pixels; for example, level 3 with blocks
            // of 4 and gaps of 2 gives 3 * 6 - 2 = 16.
            const int height = level > 0 ? level * (m_blockHeight + m_rowGap) - m_rowGap : level;
            // A louder column lifts the peak and restarts its fall.
            if (height > m_peaks[i]) {
                m_peaks[i] = height;
                m_falls[i] = 0;
            }
        }
    }
    return silent;
}

void QAudioDataPainter::resizeChange(const QSize& size)
{
    QMutexLocker lock(&m_mutex);
    resizeLocked(size);
}

void QAudioDataPainter::resizeLocked(const QSize& size)
{
    // An unchanged size returns early and keeps the state; a new size zeroes the levels, peaks and
    // falls.
    if (size.width() == m_lastWidth && size.height() == m_lastHeight)
        return;
    m_lastWidth = size.width();
    m_lastHeight = size.height();
    // A size too small (or negative) for one column or row gives none.
    m_columnCount = std::max(0, (m_lastWidth + m_columnGap) / (m_columnGap + m_barWidth));
    m_rowCount = std::max(0, (m_lastHeight + m_rowGap) / (m_rowGap + m_blockHeight));
    m_columns.assign(size_t(m_columnCount), 0u);
    if (m_peaksShown) {
        m_peaks.assign(size_t(m_columnCount), 0);
        m_falls.assign(size_t(m_columnCount), 0u);
    } else {
        m_peaks.clear();
        m_falls.clear();
    }
}

void QAudioDataPainter::paintAudioData(QPainter* painter, const QRect& rect)
{
    if (!painter)
        return;
    QMutexLocker lock(&m_mutex);
    resizeLocked(rect.size());
    // Nothing is drawn without columns or shown peaks.
    if (m_columnCount < 1 || m_peaks.empty())
        return;
    const int height = rect.height();
    for (int i = 0; i < m_columnCount; ++i) {
        if (m_peaks[i] <= 0)
            continue;
        // The peak is clipped to the height less 8, then counted in steps of the block height plus
        // one; for example, a peak of 16 with blocks of 4 gives 17 / 5 = 3.
        const int blocks = (std::min(m_peaks[i], height - 8) + 1) / (m_blockHeight + 1);
        if (blocks <= 0)
            continue;
        const int left = rect.left() + i * (m_barWidth + m_columnGap);
        for (int m = 0; m < blocks; ++m) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(Qt::NoPen);
            QPainterPath path;
            // Blocks stack upwards from the bottom of the rect.
            path.addRoundedRect(QRectF(left, rect.bottom() - (m_blockHeight + 1) * m, m_barWidth, m_blockHeight),
                                m_radius, m_radius);
            painter->fillPath(path, m_blockColor);
            painter->restore();
        }
    }
}

// Only the first stored entry with that pointer is freed; an unknown pointer is ignored.
void QAudioDataPainter::freeCurrentDataInfo(const uint8_t* block)
{
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < m_dataList.size(); ++i) {
        if (m_dataList.at(i).data == block) {
            delete[] m_dataList.takeAt(i).data;
            return;
        }
    }
}

void QAudioDataPainter::clearDataInfoList()
{
    QMutexLocker lock(&m_mutex);
    for (const ACAudioDataInfo& info : m_dataList)
        delete[] info.data;
    m_dataList.clear();
}

int QAudioDataPainter::columnCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_columnCount;
}

int QAudioDataPainter::rowCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_rowCount;
}

// Copies taken under the lock, so another thread can read them while blocks keep arriving.
QVector<int> QAudioDataPainter::columns() const
{
    QMutexLocker lock(&m_mutex);
    return QVector<int>(m_columns.begin(), m_columns.end());
}

QVector<int> QAudioDataPainter::peaks() const
{
    QMutexLocker lock(&m_mutex);
    return QVector<int>(m_peaks.begin(), m_peaks.end());
}

int QAudioDataPainter::storedBlocks() const
{
    QMutexLocker lock(&m_mutex);
    return m_dataList.size();
}

// Takes effect with the next block; without gravity, peaks drop by one per block.
void QAudioDataPainter::setGravity(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_gravity = on;
}
