#pragma once

#include "media/player/AudioDataAttribute.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QVector>
#include <QWidget>

#include <cstdint>

// The live sound display of a player view: each level block the player hands over is reduced
// to bars (stacked blocks with falling peak marks, or a polyline) or to one smoothed level
// (a mirrored row of rounded bars) and drawn at once.
class QBaseAudioDataWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QBaseAudioDataWidget(QWidget* parent = nullptr);
    ~QBaseAudioDataWidget() override;

    void setAudioDataAttribute(const RN_MEDIA_COM::AudioDataAttribute& attribute);
    RN_MEDIA_COM::AudioDataAttribute audioDataAttribute() const;
    void setBackgroundColor(const QColor& color);
    void setAudioLogo(const QImage& logo);

    virtual void resizeChange();

    int barCount() const { return m_barCount; }
    int levelsPerBar() const { return m_levelsPerBar; }
    QVector<int> bars() const { return m_bars; }
    QVector<int> peaks() const { return m_peaks; }
    uint32_t level() const { return m_level; }
    int meterWidth() const { return m_meterWidth; }

    // The logarithmic term of the meter's width, 0 below a height of 2.
    static int getRectWidth(int diameter, int height, int base);
    // Height of the meter bar at that offset from the centre, 0 below an image width of 2.
    static int getArcHeight(int offset, int imageHeight, int imageWidth, int base);

public slots:
    void refreshTimer();
    // A level block (44-byte header, then 16-bit values) and half its sample rate; null clears
    // the display. Answers whether the block was silent.
    virtual bool setAudioData(unsigned char* block, int halfRate);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QImage meterImage() const;

    QRect m_drawRect = QRect(QPoint(0, 0), QPoint(399, 99));
    uint32_t m_level = 0;
    bool m_dataPresent = false;
    QVector<int> m_peaks;
    QVector<uint32_t> m_fallCounters;
    QVector<int> m_bars;
    int m_barCount = 0;
    int m_levelsPerBar = 0;
    int m_cornerDiameter = 1;
    int m_meterWidth = 0;
    QImage m_logo;
    QColor m_backgroundColor = Qt::transparent;
    RN_MEDIA_COM::AudioDataAttribute m_look;
};
