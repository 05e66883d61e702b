#pragma once

#include "capture/waveform/ACAudioDataInfo.h"

#include <QColor>
#include <QList>
#include <QMutex>
#include <QSize>
#include <vector>

class QPainter;
class QRect;

// The live level display of one recording: columns of stacked blocks with peaks that jump up
// with new data and sink again, and the silence test of every block. Fed on the capture
// channel's socket queue and painted on the GUI thread: one lock keeps the two apart.
class QAudioDataPainter
{
public:
    QAudioDataPainter();
    // Frees the arrays and the bytes of the blocks still stored.
    ~QAudioDataPainter();

    QAudioDataPainter(const QAudioDataPainter&) = delete;
    QAudioDataPainter& operator=(const QAudioDataPainter&) = delete;

    // Stores the block (the painter takes its bytes) and updates the display from it; whether
    // the block was silent. Only the newest blocks stay stored: older bytes are freed.
    bool addAudioData(ACAudioDataInfo info);
    // Updates the columns and peaks from one block; a null block clears the peaks (silent).
    bool setAudioData(const uint8_t* block, int value);
    void resizeChange(const QSize& size);
    void paintAudioData(QPainter* painter, const QRect& rect);
    // Frees the stored block with these bytes; nothing when none has them.
    void freeCurrentDataInfo(const uint8_t* block);
    void clearDataInfoList();

    int columnCount() const;
    int rowCount() const;
    QVector<int> columns() const;
    QVector<int> peaks() const;
    int storedBlocks() const;

    // Peaks fall faster the longer they fall.
    void setGravity(bool on);

    // The blocks kept for deliveries that may still read them.
    static constexpr int MaxStoredBlocks = 64;
    // Columns of the silence test while nothing has been laid out yet.
    static constexpr int SilenceColumns = 100;

private:
    bool setAudioDataLocked(const uint8_t* block, int value);
    void resizeLocked(const QSize& size);

    mutable QMutex m_mutex;
    QList<ACAudioDataInfo> m_dataList;
    std::vector<unsigned int> m_columns; // empty until laid out
    int m_columnCount = 0;
    int m_rowCount = 0;
    std::vector<int> m_peaks;
    std::vector<unsigned int> m_falls;
    std::vector<unsigned int> m_silenceColumns;
    int m_lastWidth = 0;
    int m_lastHeight = 0;
    int m_barWidth = 2;
    int m_blockHeight = 2;
    int m_columnGap = 1;
    int m_rowGap = 1;
    bool m_peaksShown = true;
    bool m_gravity = false;
    double m_radius = 1.0;
    QColor m_blockColor = QColor(241, 66, 103);
};
