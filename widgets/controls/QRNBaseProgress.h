#pragma once

#include <QGradient>
#include <QWidget>

class QImage;
class QPainter;
class QPainterPath;

// The drawn progress widget: a horizontal or vertical bar, or a ring, with an optional value
// text. A bar is painted from palette colours or from a track and a fill image whose ends are
// drawn unstretched, so that rounded ends look the same at any length.
class QRNBaseProgress : public QWidget
{
    Q_OBJECT
public:
    enum ProgressPolicy {
        ProgressHorizontal = 1,
        ProgressVertical = 2,
        ProgressRound = 3,
    };
    enum BarStyle {
        BarRing = 0,
        BarSector = 1,
        BarArc = 2,
    };

    explicit QRNBaseProgress(QWidget* parent = nullptr);
    ~QRNBaseProgress() override;

    void setProgressPolicy(ProgressPolicy policy);
    ProgressPolicy progressPolicy() const;
    void setBarStyle(BarStyle style);
    BarStyle barStyle() const;

    bool setBottomImage(const QString& path);
    bool setTopImage(const QString& path);
    bool setDisableImage(const QString& bottomPath, const QString& topPath);

    double value() const;
    double minimum() const;
    double maximum() const;

    void setFormat(const QString& format);
    void resetFormat();
    QString format() const;
    QString getFormatValue() const;
    void setTextAlignment(int alignment);
    void setTextOffset(float x, float y);
    void setDecimals(int decimals);

    void setCircle(bool circle);
    void setCircleLenght(int length);
    void setOffset(int tlOffset, int rbOffset);
    int getTLOffset() const;
    int getRBOffset() const;

    void setOutlinePenWidth(double width);
    double outlinePenWidth() const;
    void setDataPenWidth(double width);
    double dataPenWidth() const;
    void setNullPosition(double position);
    double nullPosition() const;
    void setDataColors(const QGradientStops& colors);
    void setUpdateInterval(int milliseconds);

    QRect getBgRect() const;
    int getDefaultCircle();
    QImage createImage(const QRect& rect, int radius);
    QPainterPath getProPath();

    virtual QString valueToText(double value) const;
    virtual double relativeValue() const;
    virtual double percentValue() const;

signals:
    void valueChanged(double value);

public slots:
    void setRange(double minimum, double maximum);
    void setMinimum(double minimum);
    void setMaximum(double maximum);
    void setValue(double value);
    void setValue(int value);
    void setPercentValie(double fraction);
    void UpdateTime();

protected:
    virtual void DrawBackground(QPainter& painter);
    virtual void DrawBottomImage(QPainter& painter, int circle);
    virtual void DrawTopImage(QPainter& painter, QImage& image, int circle);
    virtual void DrawProgress(QPainter& painter);
    virtual void DrawProgressText(QPainter& painter);
    virtual void valueFormatChanged();
    virtual void drawBase(QPainter& painter, const QRectF& rect);
    virtual void drawRoundValue(QPainter& painter, const QRectF& rect, double value, double arc);
    virtual void calculateInnerRect(const QRectF& rect, double outerSize, QRectF& innerRect, double& innerSize);
    virtual void drawInnerBackground(QPainter& painter, const QRectF& rect);

    // Three-slice drawing of a bar image into the rectangle: unstretched caps, stretched middle,
    // or with reveal and no caps the image uncovered in proportion to the value.
    void DrawCircleImage(QPainter& painter, const QImage& image, const QRect& rect, bool reveal, int circle);
    // Length of the bar along its direction.
    int barLength() const;

    void paintEvent(QPaintEvent* event) override;

private:
    struct Private;
    void rebuildDataBrushIfNeeded();
    void throttleRepaint();
    Private* d;
};
