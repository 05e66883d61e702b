/*
 * Holds one QXBBaseFormatSetting pointer for its observers. Setting it calls the base notify, and
 * updateFormatSubject refreshes every QXBFormatSettingObserver except the sender.
 */
#include "media/analysis/QXBFormatSettingSubject.h"

#include "media/analysis/QXBFormatSettingObserver.h"

QXBFormatSettingSubject::QXBFormatSettingSubject()
    : m_formatSetting(nullptr)
{
}

QXBFormatSettingSubject::~QXBFormatSettingSubject() = default;

void QXBFormatSettingSubject::setFormatSetting(QXBBaseFormatSetting* setting)
{
    m_formatSetting = setting;
    notify();
}

QXBBaseFormatSetting* QXBFormatSettingSubject::getFormatSetting()
{
    return m_formatSetting;
}

void QXBFormatSettingSubject::updateFormatSubject(QVEBaseObserver* sender)
{
    // Iterates a copy, so an observer that attaches or detaches while refreshing does not disturb
    // the loop.
    const QList<QVEBaseObserver*> observers = m_observers;
    for (QVEBaseObserver* observer : observers) {
        if (observer == sender)
            continue;
        if (auto* formatObserver = dynamic_cast<QXBFormatSettingObserver*>(observer))
            formatObserver->updatedFormatInfoUi();
    }
}
