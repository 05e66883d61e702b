#pragma once

#include "foundation/settings/QBaseAppConfigure.h"

// The general settings every program of the family keeps in the section "COMMON".
class QBaseCommonAppConfigure : public QBaseAppConfigure
{
public:
    QBaseCommonAppConfigure();
    ~QBaseCommonAppConfigure() override;

    bool loadValues() override;
    bool saveValues() override;
    void InitValues() override;
    void BindValues() override;
    virtual bool setAppPath(const QString& path);
    virtual bool loadAppPath();

    QString sc_default_open_path;
    QString sc_display_language;
    bool bc_pop_close_message = true;
    bool bc_auto_update = true;
    bool bc_auto_close_min = true;
    bool bc_show_logs = false;
};
