/*
 * Edits the crop part of the media setting's record, which holds edges and lengths as fractions of
 * the source frame. Pixel requests are converted with the source size, resized by the helper,
 * turned back into fractions and stored through setCropInfo, which tells the subject and refreshes
 * players. Size queries read through the media setting and give 0x0 without one. Minimum sizes
 * scale a displayed size by the ratio of the source size to the subject's frame size.
 */
#include "media/records/QVECropControl.h"

#include "media/records/QVEMediaSettingSubject.h"

namespace {

// The new edge and length, in pixels, of a crop of `length` at `edge` resized to n
// within `whole`.
void resized(int edge, int length, int n, int whole, int& newEdge, int& newLength)
{
    // Shrinking keeps the start edge and moves the end in: length 200 asked down to 150 keeps the
    // edge and gives 150.
    if (length >= n) {
        newEdge = edge;
        newLength = n;
        return;
    }
    // Growing keeps the end edge and moves the start out: edge 100 and length 200 asked to 300
    // give edge 0 and length 300.
    newEdge = edge + length - n;
    newLength = n;
    // When the start would pass 0, the crop becomes the whole length. For example, edge 50 and
    // length 200 asked to 300 in 1000 give edge 0 and length 1000.
    if (newEdge < 0) {
        newEdge = 0;
        newLength = whole;
    }
}

} // namespace

QVECropControl::QVECropControl(QVEMediaSettingSubject* subject)
    : QVEMediaSettingObserver(subject)
{
}

QVECropControl::~QVECropControl() = default;

void QVECropControl::resetDefault()
{
    if (!getMediaSetting())
        return;
    // Stores what readPart returns with its flag set, through setCropInfo so that the usual
    // notification follows.
    QVECropInfo defaults = readPart(&QBaseVEMediaInfo::m_cropInfo, true);
    setCropInfo(defaults);
}

void QVECropControl::setCropInfo(QVECropInfo& info)
{
    // Nothing is sent when storePart reports that nothing was stored.
    if (!storePart(&QBaseVEMediaInfo::m_cropInfo, info))
        return;
    settingSubject()->updateCropSubject(this);
    refreshPlayerData();
}

QVECropInfo QVECropControl::getCropInfo()
{
    return readPart(&QBaseVEMediaInfo::m_cropInfo);
}

QSize QVECropControl::getAspectResolution()
{
    QBaseVEMediaSetting* setting = getMediaSetting();
    // 0x0 means that there is no media setting.
    return setting ? setting->getAspectResolution() : QSize(0, 0);
}

QSize QVECropControl::getVideoCropSize()
{
    QBaseVEMediaSetting* setting = getMediaSetting();
    return setting ? setting->getVideoCropSize() : QSize(0, 0);
}

QSize QVECropControl::getSrcVideoSize()
{
    QBaseVEMediaSetting* setting = getMediaSetting();
    QSize size(0, 0);
    // The size starts at 0x0 and is left so when there is no setting.
    if (setting)
        setting->getSrcVideoSize(size);
    return size;
}

QSize QVECropControl::getSrcVideoMinSize(int w, int h)
{
    QVEMediaSettingSubject* subject = settingSubject();
    if (!subject || !getMediaSetting())
        return QSize(1, 1);
    const QSize source = getSrcVideoSize();
    const QSize frame = subject->getFrameVideoFrame();
    // Any missing or non-positive size gives the 1x1 floor instead of a division by zero.
    if (source.width() <= 0 || source.height() <= 0 || frame.width() <= 0 || frame.height() <= 0)
        return QSize(1, 1);
    // Scales a displayed size by source over frame, rounded. For example, a 1920x1080 source shown
    // in a 960x540 frame turns 10x10 into 20x20.
    return QSize(int(double(source.width()) * w / frame.width() + 0.5),
                 int(double(source.height()) * h / frame.height() + 0.5));
}

void QVECropControl::setVideoCropSizeW(int n)
{
    const int whole = getSrcVideoSize().width();
    // With no source width there are no pixels to measure the crop in, so the crop is left
    // unchanged.
    if (whole <= 0) // no source: no pixels to measure the crop in
        return;
    QVECropInfo crop = getCropInfo();
    int left = 0;
    int width = 0;
    // For example, left 0.25 and width 0.5 of 1920 give 480 and 960. Asking for 1200 gives left
    // 240, and the stored fractions become 0.125 and 0.625.
    resized(int(crop.m_cropLeft * whole + 0.5), int(crop.m_cropWidth * whole + 0.5), n, whole, left, width);
    crop.m_cropLeft = double(left) / whole;
    crop.m_cropWidth = double(width) / whole;
    setCropInfo(crop);
}

void QVECropControl::setVideoCropSizeH(int n)
{
    const int whole = getSrcVideoSize().height();
    if (whole <= 0)
        return;
    QVECropInfo crop = getCropInfo();
    int top = 0;
    int height = 0;
    // The same resize applied to the vertical axis, using the source height.
    resized(int(crop.m_cropTop * whole), int(crop.m_cropHeight * whole), n, whole, top, height);
    crop.m_cropTop = double(top) / whole;
    crop.m_cropHeight = double(height) / whole;
    setCropInfo(crop);
}

void QVECropControl::setSubjectFrameVideoFrame(QSize size)
{
    // Without a subject the frame size is not stored anywhere.
    if (QVEMediaSettingSubject* subject = settingSubject())
        subject->setFrameVideoFrame(size);
}
