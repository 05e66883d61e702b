/*
 * Owns one setting subject and registers itself, a crop controller and a watermark gesture subject
 * as its observers. setMediaSettingInfo resets the old and new settings and asks the preview
 * widget to open the new one. When the widget reports the open through emitOpenFinishSet,
 * openPlayerChanged takes the player handle, gives the gesture subject the preview size, and only
 * then hands the setting to the subject, which notifies the observers. Between an open request and
 * its completion the handle is null, so the size queries return 0x0.
 */
#include "workbench/preview/QVEPlayerManager.h"

#include "media/records/QVEMediaSettingSubject.h"
#include "media/setting/QBaseVEMediaSetting.h"
#include "workbench/editor/QGestureEditWindow.h"
#include "workbench/editor/QRNVEBaseWKGestureSubject.h"
#include "workbench/preview/QRNBaseCropController.h"
#include "workbench/preview/QXBVEPlayerWgt.h"

QVEPlayerManager::QVEPlayerManager(QObject *parent) : QObject(parent), QVEMediaSettingObserver(nullptr)
{
    // Attach order is update order: the manager pushes the setting into the player first.
    settingSubject_ = new QVEMediaSettingSubject;
    settingSubject_->attach(this);
    cropController = new QRNBaseCropController(this);
    settingSubject_->attach(cropController);
    wkGestureSubject = new QRNVEBaseWKGestureSubject(this);
    settingSubject_->attach(wkGestureSubject);
}

QVEPlayerManager::~QVEPlayerManager()
{
    // Each observer is detached before it is deleted, so the subject never keeps a deleted
    // observer.
    settingSubject_->detach(cropController);
    delete cropController;
    settingSubject_->detach(wkGestureSubject);
    delete wkGestureSubject;
    delete settingSubject_;
}

void QVEPlayerManager::setMediaSettingInfo(QBaseVEMediaSetting *setting)
{
    // Setting the same object again neither resets it nor reopens it.
    if (setting == mediaSetting)
        return;
    if (mediaSetting) {
        mediaSetting->resetCompSetting();
        mediaSetting->resetAudioBgPlayObject();
    }
    mediaSetting = setting;
    // The new setting gets the same two resets as the one it replaces before the widget opens it.
    if (mediaSetting) {
        mediaSetting->resetCompSetting();
        mediaSetting->resetAudioBgPlayObject();
    }
    openPlayerObject();
}

void QVEPlayerManager::openPlayerObject()
{
    // The handle is cleared until openPlayerChanged, so size queries return 0x0 and
    // refreshMediaSetting passes null in between.
    playerHandle = nullptr;
    if (mediaSetting && previewWidget)
        previewWidget->setOpenMediaSetting(mediaSetting);
}

void QVEPlayerManager::setPlayerWgtProxy(QXBVEPlayerWgt *widget)
{
    // Only this one connection from the old widget is removed.
    if (previewWidget)
        disconnect(previewWidget, &QXBVEPlayerWgt::emitOpenFinishSet, this, &QVEPlayerManager::openPlayerChanged);
    previewWidget = widget;
    if (previewWidget) {
        connect(previewWidget, &QXBVEPlayerWgt::emitOpenFinishSet, this, &QVEPlayerManager::openPlayerChanged);
        // The widget's gesture edit window works on the manager's gesture subject.
        if (QGestureEditWindow *window = previewWidget->GestureEditWindow())
            window->setGestureSubject(wkGestureSubject);
    }
    connectPlayerCropCtrol();
}

void QVEPlayerManager::connectPlayerCropCtrol()
{
    if (cropController && previewWidget)
        cropController->setPlayerWgt(previewWidget);
}

void QVEPlayerManager::setCropController(QRNBaseCropController *controller)
{
    // Null and the current controller are ignored, so a controller is always present. A new one
    // takes the old one's place: the old one is detached and deleted, and the manager deletes the
    // new one in its destructor.
    if (!controller || controller == cropController)
        return;
    settingSubject_->detach(cropController);
    delete cropController;
    cropController = controller;
    settingSubject_->attach(cropController);
    connectPlayerCropCtrol();
}

QRNBaseCropController *QVEPlayerManager::getCropController() const
{
    return cropController;
}

QVEMediaSettingSubject *QVEPlayerManager::settingObserverSubject() const
{
    return settingSubject_;
}

QRNVEBaseWKGestureSubject *QVEPlayerManager::gestureSubject() const
{
    return wkGestureSubject;
}

void QVEPlayerManager::openPlayerChanged()
{
    playerHandle = previewWidget ? previewWidget->getPlayObject() : nullptr;
    if (wkGestureSubject && previewWidget) {
        const QSize size = previewWidget->previewVideoSize();
        wkGestureSubject->setPlayPreviewWH(size.width(), size.height());
    }
    // The subject hears of the setting only here, after the open has finished.
    settingSubject_->setMediaSetting(mediaSetting);
}

// Crop changes need nothing from the manager.
void QVEPlayerManager::updatedCropInfoUi() {}

void QVEPlayerManager::updatedPlayerSettingUi()
{
    refreshMediaSetting();
}

void QVEPlayerManager::refreshMediaSetting()
{
    // Uses the handle from the last finished open, which may be null.
    if (mediaSetting)
        mediaSetting->refreshMediaSetting(playerHandle);
}

QSize QVEPlayerManager::getVideoSize() const
{
    // With no player or no video stream, the size is 0x0. getAspectRatio reads the display size,
    // while this reads the frame size.
    if (!playerHandle || !Player_HasVideo(playerHandle))
        return QSize(0, 0);
    return QSize(Player_GetVideoWidth(playerHandle), Player_GetVideoHeight(playerHandle));
}

QSize QVEPlayerManager::getAspectRatio() const
{
    if (!playerHandle || !Player_HasVideo(playerHandle))
        return QSize(0, 0);
    return QSize(Player_GetDisplayWidth(playerHandle), Player_GetDisplayHeight(playerHandle));
}
