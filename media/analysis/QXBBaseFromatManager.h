#pragma once

#include "media/analysis/QXBFormatSettingObserver.h"

#include <QObject>

class QXBBaseFormatSetting;
class QXBFormatSettingSubject;

// Base of the format-preset manager: owns the subject that every format view follows
// and the setting that holds the current format. A derived manager makes the setting
// and calls InitSubject once from its constructor.
class QXBBaseFromatManager : public QObject, public QXBFormatSettingObserver
{
    Q_OBJECT

public:
    explicit QXBBaseFromatManager(QObject* parent = nullptr);
    ~QXBBaseFromatManager() override;

    // Made on first call; views attach to it to follow the current format.
    virtual QXBFormatSettingSubject* fromatObserverSubject();
    // Made by createFormatSetting on first call and kept.
    QXBBaseFormatSetting* getFormatSetting() override;
    virtual QXBBaseFormatSetting* createFormatSetting() = 0;
    virtual void InitFormatSetting() = 0;
    // Hands the setting to the subject (which tells its observers), then follows it.
    virtual void InitSubject();

private:
    QXBFormatSettingSubject* m_formatSubject;
    QXBBaseFormatSetting* m_formatSetting;
};
