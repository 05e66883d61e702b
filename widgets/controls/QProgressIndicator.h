#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// A small self-animating busy indicator: twelve capsules or dots whose brightest element
// steps round, or a coloured arc travelling round a circular track with an eased speed.
class QProgressIndicator : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int delay READ animationDelay WRITE setAnimationDelay)
    Q_PROPERTY(bool displayedWhenStopped READ isDisplayedWhenStopped WRITE setDisplayedWhenStopped)
    Q_PROPERTY(QColor color READ color WRITE setColor)
public:
    enum IndicatorPolicy : int {
        IndicatorCapsule = 1,
        IndicatorDot = 2,
        IndicatorAnnular = 3,
    };

    explicit QProgressIndicator(QWidget* parent = nullptr);
    ~QProgressIndicator() override;

    bool isAnimated() const;
    int animationDelay() const;
    bool isDisplayedWhenStopped() const;
    const QColor& color() const;
    void setIndicatorPolicy(IndicatorPolicy policy);

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;

public slots:
    void startAnimation();
    void stopAnimation();
    void setAnimationDelay(int delay);
    void setDisplayedWhenStopped(bool state);
    void setColor(const QColor& color);
    void setBgColor(const QColor& color);

protected:
    virtual void DrawAnimation(QPainter& painter);
    virtual void DrawAnnular(QPainter& painter);

    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Private;
    Private* d;
};
