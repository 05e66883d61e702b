#pragma once

#include "media/player/QBasePlayWidget.h"

#include <QSize>

class QBaseVEMediaSetting;
class QGestureEditWindow;
class QRNBaseCropBorderFrame;

// The preview of one media-edit setting: the source frame in the original view with the crop
// frame over it, the processed result in the preview view with the transform editor over it.
class QXBVEPlayerWgt : public QBasePlayWidget
{
    Q_OBJECT
public:
    explicit QXBVEPlayerWgt(QWidget *parent = nullptr);
    ~QXBVEPlayerWgt() override;

    void setOpenMediaSetting(QBaseVEMediaSetting *setting);
    void setCropBorderFrame(QRNBaseCropBorderFrame *frame);
    QRNBaseCropBorderFrame *cropBorderFrame() const;
    QGestureEditWindow *GestureEditWindow() const;

    // The size a setting's media opens at: no wider than 1024, keeping the shape.
    static QSize openSizeFor(const QSize &mediaSize);

    void ResizeVideoWindow() override;
    virtual void setCropBorderFrameHide(bool hide);
    virtual void setWKGestureEditWindowHide(bool hide);
    virtual void resetBorderFrameLocation();
    virtual void updateGestureOperatingPos();

signals:
    void emitOpenFinishSet();

public slots:
    void setOriginalResolutionRatio(QSize size);

protected:
    void resetControlLocation() override;
    bool OpenFinishSet() override;

private:
    QRNBaseCropBorderFrame *borderFrame = nullptr;
    QSize originalResolution{0, 0};
    QGestureEditWindow *gestureEditWindow = nullptr;
    bool sectionPlay = false;
};
