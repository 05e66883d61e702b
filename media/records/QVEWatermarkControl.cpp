/*
 * Observer that edits the watermark part of the subject's media setting. Writing works on the
 * whole current record: it works out whether the text box must be measured again, stores the
 * record, then refreshes every player before telling the other observers. The file setters
 * normalise a path, change only the picture path and clear its measured flag, then write through
 * setWatermarkInfo.
 */
#include "media/records/QVEWatermarkControl.h"

#include "foundation/paths/QRNProjectPath.h"
#include "media/records/QVEMediaSettingSubject.h"

#include <cmath>

QVEWatermarkControl::QVEWatermarkControl(QVEMediaSettingSubject* subject)
    : QVEMediaSettingObserver(subject)
{
}

QVEWatermarkControl::~QVEWatermarkControl() = default;

void QVEWatermarkControl::updatedWatermarkInfoUi() {}

void QVEWatermarkControl::resetDefault()
{
    // No setting means no default record to go back to.
    if (!getMediaSetting())
        return;
    QVEWatermarkInfo defaults = readPart(&QBaseVEMediaInfo::m_watermarkInfo, true);
    setWatermarkInfo(defaults);
}

bool QVEWatermarkControl::textBoxChanged(const QVETextWatermarkInfo& current, const QVETextWatermarkInfo& next)
{
    // Only fields that change the text box's size count: text, font family and size, bold, italic,
    // underline, outline size and scales. Colour, opacity, position, angle, alignment and
    // strike-out do not. The scales allow for tiny differences: 100 against 100.0000005 is
    // unchanged.
    return current.m_text != next.m_text || current.m_fontFamily != next.m_fontFamily
        || current.m_fontSize != next.m_fontSize || current.m_bold != next.m_bold
        || current.m_italic != next.m_italic || current.m_underline != next.m_underline
        || current.m_outlineSize != next.m_outlineSize || std::fabs(current.m_scaleX - next.m_scaleX) >= 1e-6
        || std::fabs(current.m_scaleY - next.m_scaleY) >= 1e-6;
}

void QVEWatermarkControl::setWatermarkInfo(QVEWatermarkInfo& info)
{
    QBaseVEMediaSetting* setting = getMediaSetting();
    QBaseVEMediaInfo current;
    // Returns with no setting, when the current record can't be read, or when the record is
    // already equal, so nothing is notified.
    if (!setting || !setting->getVideoMediaInfo(current, false) || current.m_watermarkInfo == info)
        return;
    QVETextWatermarkInfo& text = current.m_watermarkInfo.m_textWatermark;
    // Worked out before the overwrite, because text refers into current and holds the new values
    // afterwards. Example: font size 18 to 24 gives true even when the caller passed m_sizeStale
    // false.
    const bool stale = textBoxChanged(text, info.m_textWatermark) || info.m_textWatermark.m_sizeStale;
    current.m_watermarkInfo = info;
    // The computed flag replaces the caller's. With no size change and the caller's flag false, a
    // stale flag already stored is cleared.
    text.m_sizeStale = stale;
    if (!setting->setVideoMediaInfo(current, false))
        return;
    // Unlike the other controls, the players are refreshed before the other observers are told.
    refreshPlayerData();
    settingSubject()->updateWatermarkSubject(this);
}

QVEWatermarkInfo QVEWatermarkControl::getWatermarkInfo()
{
    return readPart(&QBaseVEMediaInfo::m_watermarkInfo);
}

void QVEWatermarkControl::setWKImageFile(QString path)
{
    // Both the comparison and the stored path use the path after QRNProjectPath::formatPath.
    QRNProjectPath::formatPath(path);
    QVEWatermarkInfo info = getWatermarkInfo();
    QVEImageWatermarkInfo& picture = info.m_imageWatermark;
    // The same path changes nothing, so the measured size stays valid.
    if (picture.m_imagePath == path)
        return;
    picture.m_imagePath = path;
    // A new picture must be measured again before its natural size is used.
    picture.m_sizeInitialised = false;
    setWatermarkInfo(info);
}

void QVEWatermarkControl::setWKDataImageFile(QString path)
{
    QRNProjectPath::formatPath(path);
    QVEWatermarkInfo info = getWatermarkInfo();
    QVEImageWatermarkInfo& picture = info.m_imageDataWatermark.m_imageInfo;
    if (picture.m_imagePath == path)
        return;
    picture.m_imagePath = path;
    picture.m_sizeInitialised = false;
    // Choosing a painted picture also switches off the painted text.
    info.m_textDataActive = false;
    setWatermarkInfo(info);
    // A null sender reaches every observer, this one too, even when setWatermarkInfo stored
    // nothing. After a stored change the other observers are told twice.
    if (getMediaSetting())
        settingSubject()->updateWatermarkSubject(nullptr);
}
