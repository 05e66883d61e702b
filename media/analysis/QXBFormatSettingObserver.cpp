/*
 * Lets a view read and change the output format held by a QXBFormatSettingSubject. Every access
 * goes through the subject's current QXBBaseFormatSetting. A successful change makes the subject
 * refresh the other format observers, but not the one that wrote it. Subclasses show the format by
 * overriding updatedFormatInfoUi, which updateToUi also calls.
 */
#include "media/analysis/QXBFormatSettingObserver.h"

#include "media/analysis/QXBBaseFormatSetting.h"
#include "media/analysis/QXBFormatSettingSubject.h"

QXBFormatSettingObserver::QXBFormatSettingObserver(QXBFormatSettingSubject* subject)
    : QVEBaseObserver(subject)
{
}

QXBFormatSettingObserver::~QXBFormatSettingObserver() = default;

void QXBFormatSettingObserver::updateToUi()
{
    updatedFormatInfoUi();
}

void QXBFormatSettingObserver::updatedFormatInfoUi() {}

QXBFormatSettingSubject* QXBFormatSettingObserver::settingSubject()
{
    return dynamic_cast<QXBFormatSettingSubject*>(subject());
}

QXBBaseFormatSetting* QXBFormatSettingObserver::getFormatSetting()
{
    QXBFormatSettingSubject* formatSubject = settingSubject();
    return formatSubject ? formatSubject->getFormatSetting() : nullptr;
}

QXBFormatInfo QXBFormatSettingObserver::getFormatInfo()
{
    QXBFormatInfo info;
    if (QXBBaseFormatSetting* setting = getFormatSetting())
        setting->getForamtInfo(info);
    return info;
}

void QXBFormatSettingObserver::setFormatInfo(const QXBFormatInfo& info)
{
    QXBBaseFormatSetting* setting = getFormatSetting();
    if (!setting)
        return;
    QXBFormatInfo current;
    // A failed read or an unchanged value stops here, so nothing is written and no observer is
    // refreshed.
    if (!setting->getForamtInfo(current) || current == info)
        return;
    current = info;
    if (setting->setForamtInfo(current)) {
        if (QXBFormatSettingSubject* formatSubject = settingSubject())
            formatSubject->updateFormatSubject(this);
    }
}
