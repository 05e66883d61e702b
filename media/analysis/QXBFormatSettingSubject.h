#pragma once

#include "media/records/QVEBaseObserverSubject.h"

class QXBBaseFormatSetting;
class QVEBaseObserver;

// Shares the current format setting among its observers.
class QXBFormatSettingSubject : public QVEBaseObserverSubject
{
public:
    QXBFormatSettingSubject();
    ~QXBFormatSettingSubject() override;

    // Not owned. Every observer is told to show it.
    virtual void setFormatSetting(QXBBaseFormatSetting* setting);
    virtual QXBBaseFormatSetting* getFormatSetting();
    // The format changed: every format observer but `sender` shows it again.
    virtual void updateFormatSubject(QVEBaseObserver* sender);

private:
    QXBBaseFormatSetting* m_formatSetting;
};
