/*
 * Implements the general settings record: defaults, bindings of its members to keys in the COMMON
 * section, and loading or saving the XML file at a path set by setAppPath or loadAppPath.
 */
#include "foundation/settings/QBaseCommonAppConfigure.h"

#include "foundation/paths/QRNProjectPath.h"

namespace {
const QString kSection = QStringLiteral("COMMON");
}

QBaseCommonAppConfigure::QBaseCommonAppConfigure() = default;
QBaseCommonAppConfigure::~QBaseCommonAppConfigure() = default;

bool QBaseCommonAppConfigure::loadValues()
{
    // Defaults come first and bindings come before Load. Both are virtual, so a subclass's members
    // are reset and bound as well.
    InitValues();
    BindValues();
    return m_setting.Load(m_strFilePath);
}

bool QBaseCommonAppConfigure::saveValues()
{
    // Uses whatever path was last set; an unset path is passed on as empty.
    return m_setting.Save(m_strFilePath);
}

void QBaseCommonAppConfigure::InitValues()
{
    sc_display_language.clear();
    sc_default_open_path.clear();
    bc_pop_close_message = true;
    bc_auto_update = true;
    bc_auto_close_min = true;
    bc_show_logs = false;
}

void QBaseCommonAppConfigure::BindValues()
{
    // The setting keeps the members' addresses, which is why the record cannot be copied.
    m_setting.Bind(kSection, QStringLiteral("sc_display_language"), SVT_STRING, &sc_display_language);
    m_setting.Bind(kSection, QStringLiteral("sc_default_open_path"), SVT_STRING, &sc_default_open_path);
    m_setting.Bind(kSection, QStringLiteral("bc_pop_close_message"), SVT_BOOL, &bc_pop_close_message);
    m_setting.Bind(kSection, QStringLiteral("bc_auto_update"), SVT_BOOL, &bc_auto_update);
    m_setting.Bind(kSection, QStringLiteral("bc_auto_close_min"), SVT_BOOL, &bc_auto_close_min);
    m_setting.Bind(kSection, QStringLiteral("bc_show_logs"), SVT_BOOL, &bc_show_logs);
}

bool QBaseCommonAppConfigure::setAppPath(const QString& path)
{
    m_strFilePath = path;
    QRNProjectPath::formatPath(m_strFilePath);
    // Loads with the bindings that already exist; members are neither reset nor rebound.
    return m_setting.Load(m_strFilePath);
}

bool QBaseCommonAppConfigure::loadAppPath()
{
    m_strFilePath = QRNProjectPath::getAppDataPath(QString(), QString()) + QLatin1String("/ProjectDatas.xml");
    QRNProjectPath::formatPath(m_strFilePath);
    return m_setting.Load(m_strFilePath);
}
