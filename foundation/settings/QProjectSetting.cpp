/*
 * Extends the general record with recorder settings, all kept in the same COMMON section of one
 * file. InitValues and BindValues run the base versions first and then add or override. The static
 * helpers reach the record held by the project settings and change it in memory only.
 */
#include "foundation/settings/QProjectSetting.h"

#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNProjectSetting.h"

#include <QStandardPaths>

namespace {

const QString kSection = QStringLiteral("COMMON");

} // namespace

QProjectSetting::QProjectSetting() = default;
QProjectSetting::~QProjectSetting() = default;

QProjectSetting* QProjectSetting::current()
{
    // dynamic_cast yields null when the held record is not a QProjectSetting.
    return dynamic_cast<QProjectSetting*>(QRNProjectSetting::projectInstance()->getProDataConfig());
}

QString QProjectSetting::defaultExportPath()
{
    // The documents folder followed by /Converted.
    return QRNProjectPath::getDocumentPath(QString(), QString()) + QLatin1String("/Converted");
}

void QProjectSetting::InitValues()
{
    // Base defaults are set first, so the lines below override them. bc_show_logs ends up true
    // here, though the base sets it false, and the open path becomes the desktop.
    QBaseCommonAppConfigure::InitValues();
    sc_default_open_path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    s_default_export_path = defaultExportPath();
    s_project_version.clear();
    s_select_app_path.clear();
    b_is_small_split = true;
    b_is_record_new_replay = true;
    b_is_silence_split = false;
    // Both times are kept as 64-bit integers and are bound as SVT_INT64 below.
    ll_silence_time = 500000;
    ll_filter_time = 3000000;
    b_pop_delete_capture_msg = true;
    b_pop_deleteAll_capture_msg = true;
    b_history_delete_file = false;
    b_auto_startup = false;
    bc_auto_update = true;
    bc_show_logs = true;
    b_is_filter_time = true;
}

void QProjectSetting::BindValues()
{
    // Base keys are bound first. All keys share one section, so names must stay distinct across
    // both classes.
    QBaseCommonAppConfigure::BindValues();
    m_setting.Bind(kSection, QStringLiteral("b_is_small_split"), SVT_BOOL, &b_is_small_split);
    m_setting.Bind(kSection, QStringLiteral("b_is_silence_split"), SVT_BOOL, &b_is_silence_split);
    m_setting.Bind(kSection, QStringLiteral("b_is_filter_time"), SVT_BOOL, &b_is_filter_time);
    m_setting.Bind(kSection, QStringLiteral("ll_silence_time"), SVT_INT64, &ll_silence_time);
    m_setting.Bind(kSection, QStringLiteral("ll_filter_time"), SVT_INT64, &ll_filter_time);
    m_setting.Bind(kSection, QStringLiteral("s_select_app_path"), SVT_STRING, &s_select_app_path);
    m_setting.Bind(kSection, QStringLiteral("s_default_export_path"), SVT_STRING, &s_default_export_path);
    m_setting.Bind(kSection, QStringLiteral("s_project_version"), SVT_STRING, &s_project_version);
    m_setting.Bind(kSection, QStringLiteral("b_pop_delete_capture_msg"), SVT_BOOL, &b_pop_delete_capture_msg);
    m_setting.Bind(kSection, QStringLiteral("b_pop_deleteAll_capture_msg"), SVT_BOOL, &b_pop_deleteAll_capture_msg);
    m_setting.Bind(kSection, QStringLiteral("b_history_delete_file"), SVT_BOOL, &b_history_delete_file);
    m_setting.Bind(kSection, QStringLiteral("b_auto_startup"), SVT_BOOL, &b_auto_startup);
    m_setting.Bind(kSection, QStringLiteral("b_is_record_new_replay"), SVT_BOOL, &b_is_record_new_replay);
}

void QProjectSetting::resetAllWarning()
{
    // Turns the three confirmation prompts back on; nothing is saved here.
    if (QProjectSetting* record = current()) {
        record->bc_pop_close_message = true;
        record->b_pop_delete_capture_msg = true;
        record->b_pop_deleteAll_capture_msg = true;
    }
}

void QProjectSetting::resetAllOutpath()
{
    // Restores the default export folder on the held record.
    if (QProjectSetting* record = current())
        record->s_default_export_path = defaultExportPath();
}
