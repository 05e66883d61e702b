#pragma once

#include <QRect>
#include <QWidget>

// A transparent widget over the source view that paints the crop rectangle with its nine
// handles and passes the pointer on to its controller.
class QRNBaseCropBorderFrame : public QWidget
{
    Q_OBJECT
public:
    explicit QRNBaseCropBorderFrame(QWidget *parent = nullptr);

    void setDashedFrame(const QRect &rect);
    QRect getDashedFrame() const;
    void setVideoFrame(const QRect &rect);
    QRect getVideoFrame() const;

signals:
    void emitVideoFrameChange();
    void emitMouseMoveEvent(QMouseEvent *event);
    void emitMousePressEvent(QMouseEvent *event);
    void emitMouseReleaseEvent(QMouseEvent *event);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRect dashedFrame{0, 0, 1, 1};
    QRect videoFrame;
};
