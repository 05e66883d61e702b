#pragma once

#include "media/player/AudioDataAttribute.h"

#include <QColor>
#include <QTime>
#include <QWidget>
#include <vector>

class QPixmap;
class QTimer;

// A stand-alone live level display: sample blocks become columns of stacked blocks (mode 0)
// or a polyline (mode 1), with falling peaks and an optional logo in the middle.
class QAudioDataWidget : public QWidget
{
    Q_OBJECT

public:
    QAudioDataWidget(QWidget* parent, const RN_MEDIA_COM::AudioDataAttribute* attribute);
    ~QAudioDataWidget() override;

    void setAudioLogo(const QString& path);
    void setBackgroundColor(const QColor& color);

    bool isDirty() const { return m_dirty; }
    int columnCount() const { return m_columnCount; }
    int rowCount() const { return m_rowCount; }
    std::vector<int> columns() const { return m_columns; }
    std::vector<int> peaks() const { return m_peaks; }
    QColor backgroundColor() const { return m_backgroundColor; }

public slots:
    // A 16-bit sample block with its 44-byte header, and its values per second; whether it
    // was silent. A null block clears the peaks.
    bool setAudioData(unsigned char* block, int value);
    void refreshTimer();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void resizeChange();

    int m_lastWidth = 399;
    int m_lastHeight = 99;
    bool m_dirty = false;
    std::vector<int> m_peaks;
    std::vector<unsigned int> m_falls;
    int m_refreshInterval = 0;
    QTime m_lastPaint;
    QTimer* m_refreshTimer = nullptr;
    QPixmap* m_logo = nullptr;
    std::vector<int> m_columns;
    int m_columnCount = 0;
    int m_rowCount = 0;
    int m_barWidth = 1;
    int m_blockHeight = 1;
    int m_columnGap = 0;
    int m_rowGap = 0;
    bool m_showPeaks = false;
    bool m_gravity = false;
    double m_cornerRadius = 0.0;
    QColor m_barColor = Qt::white;
    QColor m_peakColor = Qt::white;
    int m_mode = 0;
    QColor m_backgroundColor = Qt::transparent;
};
