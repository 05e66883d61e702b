#pragma once

#include "media/records/QVECropControl.h"

#include <QObject>

class QMouseEvent;
class QRNBaseCropBorderFrame;
class QXBVEPlayerWgt;

// Keeps the crop frame over the source view and the crop fractions of the setting in step:
// fractions to pixels when the setting changes, pixels to fractions when the user drags.
class QRNBaseCropController : public QObject, public QVECropControl
{
    Q_OBJECT
public:
    // What the pointer is over.
    enum CursorAndState : qint32 {
        None = 0,
        Left = 1,
        TopLeft = 2,
        Top = 3,
        TopRight = 4,
        Right = 5,
        BottomRight = 6,
        Bottom = 7,
        BottomLeft = 8,
        Move = 9,
    };

    explicit QRNBaseCropController(QObject *parent = nullptr);

    void setPlayerWgt(QXBVEPlayerWgt *widget);
    void setCropBorderFrame(QRNBaseCropBorderFrame *frame);
    CursorAndState cursorState() const { return cursorState_; }

    virtual void setCursorAndState(QMouseEvent *event);
    virtual void setCursorType(CursorAndState state);
    virtual void setFrameGeomtry(QMouseEvent *event);
    virtual void updataCropSetting();
    void updatedCropInfoUi() override;

public slots:
    void onVideoFrameChange();
    void updateBorderFrame();
    void mouseMoveEvent(QMouseEvent *event);
    void mousePressEvent(QMouseEvent *event);
    void mouseReleaseEvent(QMouseEvent *event);

private:
    QRNBaseCropBorderFrame *borderFrame = nullptr;
    CursorAndState cursorState_ = None;
    qint32 offsetX = 0;
    qint32 offsetY = 0;
    bool pressed = false;
    QXBVEPlayerWgt *playerWidget = nullptr;
};
