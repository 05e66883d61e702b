#pragma once

#include <QWidget>

class QPainter;

// The time ruler above the tracks. It owns the timeline's zoom: from a ratio, a default
// tick time and a default tick width it picks a round tick interval and with it the pixels
// per second the timeline converts with. It takes no mouse input: the playhead control
// lies over it and emits the drag and zoom signals on its behalf.
class QTimeTickView : public QWidget
{
    Q_OBJECT

public:
    explicit QTimeTickView(QWidget* parent = nullptr);
    ~QTimeTickView() override;

    void setScaleRatio(double ratio);
    double getScaleRatio();
    double getScaleSecondPixel();
    void setDefaultTickTime(qint64 time);
    qint64 getDefaultTickTime();
    void setDefaultTickPixel(int pixel);
    int getDefaultTickPixel();
    double getMixScale();
    double getMaxScale();
    void setFixedTimeLenght(qint64 length);
    qint64 fixedTimeLenght();
    void setFixedTimeOffset(int offset);
    int getFixedTimeOffset();
    // Maps a zoom slider position logarithmically to a ratio: the middle is ratio 1, the
    // ends the two bounds.
    void silderValueChange(int min, int max, int middle, int value);
    int getScaleSilderValue(int min, int max, int middle, double ratio);
    void setTickTextBottomGap(int gap);
    void setTickLineHeight(int minorHeight, int majorHeight);
    // Fits the fixed length into the ruler's width at ratio 1.
    void fiexdTimeChange();
    void paintTick(QPainter* painter, QPoint start, QPoint end, int count, int length);

    double tickPixel() const;
    // The label of a tick at the given milliseconds: hours grow past two digits.
    static QString tickTimeText(qint64 ms);
    // Minor ticks between two major ticks that far apart.
    static int minorTickCount(double tickPixel);
    double tickSeconds() const;

public slots:
    void setStartValue(int value);

signals:
    void emitScaleSencondPixelChange();
    void emitFixedTimeChange();
    void emitBeginMoveChange();
    void emitMoveChange(int startX, int currentX, int anchorX);
    void emitZoomIn();
    void emitZoomOut();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double m_scaleRatio = 1.0;
    int m_startValue = 0;
    qint64 m_fixedTimeLength = 0;
    double m_tickPixel = 0;
    double m_tickSeconds = 0;
    double m_defaultTickTime = 60.0;
    int m_defaultTickPixel = 150;
    int m_fixedTimeOffset = 1;
    int m_tickTextBottomGap = 15;
    int m_minorTickHeight = 5;
    int m_majorTickHeight = 10;
};
