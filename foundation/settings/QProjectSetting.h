#pragma once

#include "foundation/settings/QBaseCommonAppConfigure.h"

// The recorder's settings record behind ProjectDatas.xml: capture, export and
// confirmation settings on top of the general ones.
class QProjectSetting : public QBaseCommonAppConfigure
{
public:
    QProjectSetting();
    ~QProjectSetting() override;

    void InitValues() override;
    void BindValues() override;

    // The record the project settings hold, or null before they are loaded.
    static QProjectSetting* current();

    // On the record the project settings hold; nothing happens without one.
    static void resetAllWarning();
    static void resetAllOutpath();

    bool b_is_filter_time = true;
    qint64 ll_filter_time = 3000000;
    bool b_is_small_split = true;
    bool b_is_record_new_replay = true;
    bool b_is_silence_split = false;
    qint64 ll_silence_time = 500000;
    QString s_select_app_path;
    QString s_default_export_path;
    bool b_pop_delete_capture_msg = true;
    bool b_pop_deleteAll_capture_msg = true;
    bool b_history_delete_file = false;
    bool b_auto_startup = false;
    QString s_project_version;

private:
    static QString defaultExportPath();
};
