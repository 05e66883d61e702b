/*
 * Shows one media-edit setting in two views. The original view carries the crop border frame on
 * top, and the preview view carries the gesture edit window. Media open asynchronously through a
 * preview open thread. setOpenMediaSetting hands it the setting and plays the media at a capped
 * size, limited to a CD track's section when needed. ResizeVideoWindow passes the original view's
 * video rectangle to the border frame, and resetControlLocation lines the frame and the gesture
 * window up with their views. OpenFinishSet emits emitOpenFinishSet.
 */
#include "workbench/preview/QXBVEPlayerWgt.h"

#include "media/analysis/QXBSrcVideoInfo.h"
#include "media/player/QBaseVideoWindow.h"
#include "media/records/QBaseVEMediaInfo.h"
#include "media/setting/QBaseVEMediaSetting.h"
#include "workbench/editor/QGestureEditWindow.h"
#include "workbench/preview/QRNBaseCropBorderFrame.h"
#include "workbench/preview/QXBVEPlayerOpenThread.h"

namespace {
const int kMaxOpenWidth = 1024;
}

QXBVEPlayerWgt::QXBVEPlayerWgt(QWidget *parent) : QBasePlayWidget(parent, true)
{
    createVideoOriginalWgt();
    setAsyncOpen(true);
    auto *thread = new QXBVEPlayerOpenThread(this);
    thread->setPlayWgt(this);
    setPlayerOpenThread(thread, true);
    borderFrame = new QRNBaseCropBorderFrame(this);
    borderFrame->show();
    gestureEditWindow = new QGestureEditWindow(this);
    gestureEditWindow->show();
    setResizeShowFrame(true);
}

QXBVEPlayerWgt::~QXBVEPlayerWgt()
{
    delete gestureEditWindow;
}

QSize QXBVEPlayerWgt::openSizeFor(const QSize &mediaSize)
{
    // For example, 1920x1080 opens as 1024 by int(1080 × 1024 / 1920) = 576. A width of 1024 or
    // less, including zero, is returned unchanged without any division.
    if (mediaSize.width() > kMaxOpenWidth)
        return QSize(kMaxOpenWidth, int(mediaSize.height() * double(kMaxOpenWidth) / mediaSize.width()));
    return mediaSize;
}

void QXBVEPlayerWgt::setOpenMediaSetting(QBaseVEMediaSetting *setting)
{
    if (!setting)
        return;
    if (auto *thread = qobject_cast<QXBVEPlayerOpenThread *>(getPlayerOpenThread()))
        thread->setMediaInfoSetting(setting);
    QBaseVEMediaInfo media;
    // Without media info, nothing is opened.
    if (!setting->getVideoMediaInfo(media, false))
        return;
    sectionPlay = false;
    const QSize size = openSizeFor(setting->getPlayerOpenSize());
    // Negative sizes are passed as 0.
    setPlayFile(media.m_path, uint(qMax(0, size.width())), uint(qMax(0, size.height())), nullptr);
    QXBSrcVideoInfo source;
    // A CD track plays only its section, and sectionPlay makes OpenFinishSet seek to 0 once the
    // open is done.
    if (setting->getSourceVideoFormat(source) && source.m_isCDTrack) {
        setPlaySection(source.m_startTime, source.m_duration);
        sectionPlay = true;
    }
}

void QXBVEPlayerWgt::setCropBorderFrame(QRNBaseCropBorderFrame *frame)
{
    if (frame == borderFrame)
        return;
    // The current frame is deleted; the new one, if any, becomes a child of this widget.
    delete borderFrame;
    borderFrame = frame;
    if (frame)
        frame->setParent(this);
}

QRNBaseCropBorderFrame *QXBVEPlayerWgt::cropBorderFrame() const
{
    return borderFrame;
}

QGestureEditWindow *QXBVEPlayerWgt::GestureEditWindow() const
{
    return gestureEditWindow;
}

void QXBVEPlayerWgt::setCropBorderFrameHide(bool hide)
{
    if (!borderFrame)
        return;
    borderFrame->setHidden(hide);
    // A frame that is shown again is first put back over the original view.
    if (!hide)
        resetBorderFrameLocation();
}

void QXBVEPlayerWgt::setWKGestureEditWindowHide(bool hide)
{
    if (!gestureEditWindow)
        return;
    gestureEditWindow->setHidden(hide);
    if (!hide)
        updateGestureOperatingPos();
}

void QXBVEPlayerWgt::setOriginalResolutionRatio(QSize size)
{
    if (size == originalResolution)
        return;
    originalResolution = size;
    // A new resolution reshapes the original view and, with it, the crop frame.
    ResizeVideoWindow();
}

void QXBVEPlayerWgt::ResizeVideoWindow()
{
    QBasePlayWidget::ResizeVideoWindow();
    QBaseVideoWindow *original = getVideoOriginalWgt();
    // Only a positive size overrides the view's video size.
    if (originalResolution.width() > 0 && originalResolution.height() > 0 && original)
        original->setVideoSize(originalResolution.width(), originalResolution.height());
    if (borderFrame && original)
        borderFrame->setVideoFrame(original->getVideoViewRect());
}

void QXBVEPlayerWgt::resetControlLocation()
{
    QBasePlayWidget::resetControlLocation();
    // The frame is given the view's size and moved to its top-left corner, so frame and view share
    // coordinates.
    if (borderFrame && getVideoOriginalWgt())
        borderFrame->resize(getVideoOriginalWgt()->size());
    resetBorderFrameLocation();
    updateGestureOperatingPos();
}

void QXBVEPlayerWgt::resetBorderFrameLocation()
{
    if (!borderFrame)
        return;
    QBaseVideoWindow *original = getVideoOriginalWgt();
    if (!original) {
        // Without an original view, the frame is hidden.
        borderFrame->hide();
        return;
    }
    // Frame and view share coordinates.
    borderFrame->move(original->geometry().topLeft());
}

void QXBVEPlayerWgt::updateGestureOperatingPos()
{
    if (!gestureEditWindow)
        return;
    QBaseVideoWindow *preview = VideoPreviewWgt();
    if (!preview) {
        gestureEditWindow->hide();
        return;
    }
    gestureEditWindow->setGeometry(preview->geometry());
}

bool QXBVEPlayerWgt::OpenFinishSet()
{
    const bool opened = QBasePlayWidget::OpenFinishSet();
    // The signal goes out whatever the base open returned.
    emit emitOpenFinishSet();
    if (sectionPlay)
        seekPlayerTime(0);
    return opened;
}
