#pragma once

#include "foundation/xml/CBaseSetting.h"

#include <QString>

// A settings record: members bound by name to one XML settings file.
class QBaseAppConfigure
{
public:
    QBaseAppConfigure();
    virtual ~QBaseAppConfigure();

    virtual bool loadValues() = 0;
    virtual bool saveValues() = 0;
    // Sets every member to its default.
    virtual void InitValues() = 0;
    // Binds every member to its key.
    virtual void BindValues() = 0;

    QBaseAppConfigure(const QBaseAppConfigure&) = delete;
    QBaseAppConfigure& operator=(const QBaseAppConfigure&) = delete;

protected:
    QString m_strFilePath;
    CBaseSetting m_setting;
};
