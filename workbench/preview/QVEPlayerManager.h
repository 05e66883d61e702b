#pragma once

#include "media/records/QVEMediaSettingObserver.h"
#include "platform/codec/Codrava.h"

#include <QObject>
#include <QSize>

class QBaseVEMediaSetting;
class QRNBaseCropController;
class QRNVEBaseWKGestureSubject;
class QVEMediaSettingSubject;
class QXBVEPlayerWgt;

// Ties the preview widget, the crop controller and the watermark items to one setting subject.
// The subject hears of a setting only once its media has opened in the widget.
class QVEPlayerManager : public QObject, public QVEMediaSettingObserver
{
    Q_OBJECT
public:
    explicit QVEPlayerManager(QObject *parent = nullptr);
    ~QVEPlayerManager() override;

    virtual void setMediaSettingInfo(QBaseVEMediaSetting *setting);
    virtual void setPlayerWgtProxy(QXBVEPlayerWgt *widget);
    virtual void setCropController(QRNBaseCropController *controller);
    virtual QRNBaseCropController *getCropController() const;

    void openPlayerObject();
    void connectPlayerCropCtrol();
    QVEMediaSettingSubject *settingObserverSubject() const;
    QRNVEBaseWKGestureSubject *gestureSubject() const;
    CodecPlayer player() const { return playerHandle; }
    QSize getVideoSize() const;
    QSize getAspectRatio() const;

    void updatedCropInfoUi() override;
    void updatedPlayerSettingUi() override;

public slots:
    void openPlayerChanged();
    void refreshMediaSetting();

private:
    QBaseVEMediaSetting *mediaSetting = nullptr;
    QVEMediaSettingSubject *settingSubject_ = nullptr;
    QXBVEPlayerWgt *previewWidget = nullptr;
    CodecPlayer playerHandle = nullptr;
    QRNBaseCropController *cropController = nullptr;
    QRNVEBaseWKGestureSubject *wkGestureSubject = nullptr;
};
