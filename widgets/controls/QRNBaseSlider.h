/*
 * Declares the slider over QRNBaseProgress, with its private block behind a raw pointer that the
 * destructor frees. The public geometry helpers expose the same point-to-value mapping the mouse
 * handlers use.
 */
#pragma once

#include "widgets/controls/QRNBaseProgress.h"

class QMouseEvent;
class QRNBaseButton;

// The library's slider: a progress bar with a draggable handle laid on top, jump-to-click and
// drag on the bar itself, and arrow-key steps of one hundredth of the range.
class QRNBaseSlider : public QRNBaseProgress
{
    Q_OBJECT
public:
    explicit QRNBaseSlider(QWidget* parent = nullptr);
    ~QRNBaseSlider() override;

    // Creates or replaces the handle button; returns true even when the picture fails.
    bool setBtnImage(const QString& path);
    // Hides the base setOffset and, once a handle exists, widens small offsets to make room for
    // it.
    void setOffset(int tlOffset, int rbOffset);
    QRNBaseButton* getButton() const;
    void setBtnOffset(int offset);
    void setEnabledPull(bool enable);
    bool enablePull() const;

    double getValidLenght() const;
    bool isValidRange(const QPoint& point) const;
    // Maps a local point to a value and emits the progress signals when it changes.
    void PointToValue(const QPoint& point);
    double correctPoint(const QPoint& point) const;
    // Out parameter: receives the value's pixel position on the track axis.
    void valueToPoint(QPoint& point) const;

signals:
    // Value as a fraction of the range, sent after pointer changes only.
    void sendProgressValue(double fraction);
    // Amount above the minimum, not the absolute value.
    void sendActiveValue(double value);
    void sendPressEvent(QMouseEvent* event);
    void sendReleseEvent(QMouseEvent* event);

public slots:
    void setValue(double value);
    void setValue(int value);
    void btnMouseMove(QMouseEvent* event, int pressX);
    void btnMouseDown(QMouseEvent* event, int pressX);
    void btnMouseRelease(QMouseEvent* event, int pressX);

protected:
    virtual void calcBtnPostion();
    virtual void OnKeyLeftDown();
    virtual void OnKeyRightUp();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Private;
    QPoint sliderPoint(QMouseEvent* event) const;
    void stepValue(double delta);
    Private* d;
};
