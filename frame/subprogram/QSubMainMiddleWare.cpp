/*
 * Applies a launcher record in a fixed order: store it, fix the project name, run the subclass
 * hook, reopen the log, switch the language, set logging, then run the optional resets and set the
 * title. The log takes company, product, version and log name from the sub record, so
 * setCurSubInfo should run before mainInfoChange.
 */
#include "frame/subprogram/QSubMainMiddleWare.h"

#include "foundation/log/MMLog.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "frame/subprogram/QRNEmployer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTranslator>

QSubMainMiddleWare::QSubMainMiddleWare() = default;
QSubMainMiddleWare::~QSubMainMiddleWare() = default;

void QSubMainMiddleWare::mainInfoChange(QMainProgramInfo info)
{
    m_mainInfo = info;
    if (!info.subProjectTitle.isEmpty())
        QRNProjectPath::setFixProjectName(info.subProjectTitle);
    mainInfoInitSubProject();
    QRNEmployer::InitLogInfo(m_subInfo.companyName, info.projectName, m_subInfo.productName, m_subInfo.programShortName,
                             m_subInfo.version);
    // InitLogInfo leaves logging switched on. outputLog must come after it, or the launcher's
    // choice to hide logs would be overwritten.
    languageChange(info.languageName);
    outputLog(info.showLogs);
    if (info.resetOutpath)
        resetAllOutpath();
    if (info.resetWarning)
        resetAllWarning();
    if (!info.subProjectTitle.isEmpty())
        setSubProjectTitle(info.subProjectTitle);
}

QMainProgramInfo QSubMainMiddleWare::getCurMainInfo()
{
    return m_mainInfo;
}

QSubProgramInfo QSubMainMiddleWare::getCurSubInfo() const
{
    return m_subInfo;
}

void QSubMainMiddleWare::setCurSubInfo(const QSubProgramInfo& info)
{
    m_subInfo = info;
}

void QSubMainMiddleWare::outputLog(bool on)
{
    MMLogEnable(on);
}

void QSubMainMiddleWare::languageChange(QString languageName)
{
    // Language.xml in the resource "Language" folder maps a language name to its entry, and the
    // entry's file is resolved in that same folder.
    const QString folder = QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/Language/");
    const QRNLanguageItem language = QRNProjectSetting::GetLanguageFile(folder + QStringLiteral("Language.xml"), languageName);
    QRNProjectSetting::setLanguageType(language.name);
    setLanguge(folder + language.file);
}

bool QSubMainMiddleWare::setLanguge(QString path)
{
    // When the entry's file is empty, the path is the folder itself, which is not a file, so this
    // returns false and installs nothing.
    if (!QFileInfo(path).isFile())
        return false;
    QTranslator translator;
    translator.load(path);
    QCoreApplication::installTranslator(&translator);
    retranslateUi();
    return true;
}
