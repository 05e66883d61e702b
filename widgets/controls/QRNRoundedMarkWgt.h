#pragma once

#include <QColor>
#include <QWidget>

class QImage;

// An overlay that gives a rectangular parent rounded corners: it sits on one corner of the
// parent (or covers it whole) and paints the area outside a rounded rectangle in a mark colour.
// Normally translucent and transparent for the mouse; in mark mode opaque and cut by a mask.
class QRNRoundedMarkWgt : public QWidget
{
    Q_OBJECT
public:
    enum RLocation {
        RL_Whole = 0,
        RL_TopLeft = 1,
        RL_TopRight = 2,
        RL_BottomLeft = 4,
        RL_BottomRight = 8,
    };

    explicit QRNRoundedMarkWgt(QWidget* parent = nullptr);
    QRNRoundedMarkWgt(RLocation location, const QColor& markColor, QWidget* parent = nullptr);
    ~QRNRoundedMarkWgt() override;

    void setUseMarkMode(bool on);
    void setRoundedLocation(RLocation location);
    void setRoundedImage(const QString& path);
    void setRoundedImage(QImage* image);
    void setRoundedImage(QImage& image);
    void setMarkColor(const QColor& color);
    QImage* getRoundedImage();
    void resizeRefresh();
    void reLocation();

    // A 2x image of the given logical size: a rounded rectangle filled with inside, the area
    // around it with outside.
    static QImage createRoundedImage(QSize size, int radius, const QColor& outside, const QColor& inside);

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Private;
    void drawInto(QPainter& painter, const QImage& image);
    Private* d;
};
