#pragma once

#include "widgets/windows/QRNWidget.h"

#include <QColor>

class QTimer;

// A busy ring that fills clockwise at an uneven pace and starts over when full. Once started
// it turns until it is hidden or deleted.
class QSpeedChangeProgress : public QRNWidget
{
    Q_OBJECT
public:
    explicit QSpeedChangeProgress(QWidget* parent = nullptr);
    ~QSpeedChangeProgress() override;

    QColor color() const;
    // 0 to 10000 of a full ring.
    int progress() const;

public slots:
    void startAnimation();
    void stopAnimation();
    void setAnimationDelay(int milliseconds);
    void setDisplayedWhenStopped(bool displayed);
    void setColor(const QColor& color);
    void onTimer();

protected:
    void paintEvent(QPaintEvent* event) override;

    QColor m_color;
    int m_nDelay = 10;
    int m_nProgress = 0;
    QTimer* m_timer = nullptr;
};
