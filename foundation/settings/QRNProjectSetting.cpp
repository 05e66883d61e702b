/*
 * Keeps one lazily created settings object that owns the settings record and the language list,
 * forwards the static language calls to that list, and reads or writes single attributes in a
 * separate XML attribute file. The record is loaded as soon as it is handed over and saved by
 * autoFree::release. That runs from an exit handler registered with the first non-null record and
 * again from the static autoFree object's destructor; release empties s_proSetting first, so
 * whichever runs second does nothing. Attribute lookups reread the file on every call, and each
 * change rewrites it whole.
 */
#include "foundation/settings/QRNProjectSetting.h"

#include "foundation/paths/QRNProjectPath.h"
#include "foundation/log/MMLog.h"
#include "foundation/platform/AtomicFileWriter.h"
#include "foundation/settings/QBaseAppConfigure.h"

#include <QDateTime>
#include <QDomDocument>
#include <QFile>
#include <QTextCodec>
#include <QTextStream>

#include <cstdlib>

QRNProjectSetting* QRNProjectSetting::s_proSetting = nullptr;
QString QRNProjectSetting::m_logFilePath;
QString QRNProjectSetting::s_attributeFilePath;
QRNProjectSetting::autoFree QRNProjectSetting::s_autoFree;

namespace {

// Set once the exit handler is registered, so a later record handed to setProDataConfig does not
// register it again.
bool s_exitSaveRegistered = false;

void saveAtExit()
{
    QRNProjectSetting::autoFree::release();
}

// Goes through projectInstance, so the object is created on first use; the result is null only
// after setProLangSetting was given null.
QRNProLanguageSetting* languages()
{
    return QRNProjectSetting::projectInstance()->getProLangSetting();
}

} // namespace

QRNProjectSetting::autoFree::~autoFree()
{
    release();
}

void QRNProjectSetting::autoFree::release()
{
    // s_proSetting is cleared before anything is freed, so a second call to release returns at
    // once.
    QRNProjectSetting* setting = s_proSetting;
    if (!setting)
        return;
    s_proSetting = nullptr;
    // The fields are nulled after freeing, so the destructor run by the delete below neither saves
    // the record again nor frees the list twice.
    if (setting->m_dataConfig) {
        setting->m_dataConfig->saveValues();
        delete setting->m_dataConfig;
        setting->m_dataConfig = nullptr;
    }
    delete setting->m_languages;
    setting->m_languages = nullptr;
    delete setting;
}

QRNProjectSetting::QRNProjectSetting() : m_dataConfig(nullptr), m_languages(new QRNProLanguageSetting) {}

QRNProjectSetting::~QRNProjectSetting()
{
    if (m_dataConfig) {
        m_dataConfig->saveValues();
        delete m_dataConfig;
    }
    delete m_languages;
}

QRNProjectSetting* QRNProjectSetting::projectInstance()
{
    if (!s_proSetting)
        s_proSetting = new QRNProjectSetting;
    return s_proSetting;
}

// Takes ownership of config. An earlier record is freed here without saveValues; only release and
// the destructor save. A null config just drops the current one and registers nothing.
void QRNProjectSetting::setProDataConfig(QBaseAppConfigure* config)
{
    delete m_dataConfig;
    m_dataConfig = config;
    if (!m_dataConfig)
        return;
    m_dataConfig->loadValues();
    if (!s_exitSaveRegistered) {
        // Exit handlers and static objects end in the reverse order of their
        // registration. Registered now, after the toolkit's own process-wide data
        // (text codecs, file engines) is in place, the save runs while all of it
        // is still alive, whatever order the static objects die in later.
        QTextCodec::codecForLocale();
        std::atexit(saveAtExit);
        s_exitSaveRegistered = true;
    }
}

QBaseAppConfigure* QRNProjectSetting::getProDataConfig()
{
    return m_dataConfig;
}

void QRNProjectSetting::setProLangSetting(QRNProLanguageSetting* languages)
{
    m_languages = languages;
}

QRNProLanguageSetting* QRNProjectSetting::getProLangSetting()
{
    return m_languages;
}

void QRNProjectSetting::setLogFilePath(QString path)
{
    m_logFilePath = path;
    // formatPath works on the stored copy in place, so getLogFilePath returns the path as
    // formatPath left it.
    QRNProjectPath::formatPath(m_logFilePath);
}

QString QRNProjectSetting::getLogFilePath()
{
    return m_logFilePath;
}

void QRNProjectSetting::setLanguageType(QString name)
{
    if (QRNProLanguageSetting* list = languages())
        list->setCurrtLangType(name);
}

RN_PRO::LanguageType QRNProjectSetting::getLanguageType()
{
    QRNProLanguageSetting* list = languages();
    // Without a language list the answer is English; the getters below answer "English" or "en" in
    // the same case.
    return list ? list->getCurrtLangType() : RN_PRO::English;
}

QString QRNProjectSetting::getLanguageString(RN_PRO::LanguageType type)
{
    // Creates the singleton if needed, although the lookup below is static and reads none of its
    // state.
    projectInstance();
    return QRNProLanguageSetting::getLangTypeName(type);
}

QString QRNProjectSetting::getLanguageShortString(RN_PRO::LanguageType type)
{
    projectInstance();
    return QRNProLanguageSetting::getLangAbbr(type);
}

QStringList QRNProjectSetting::GetLanguage(QString path)
{
    QRNProLanguageSetting* list = languages();
    if (!list)
        return QStringList();
    // loadLangFile runs on every request, before the list is read.
    list->loadLangFile(path);
    return list->GetLangNameList();
}

QRNLanguageItem QRNProjectSetting::GetLanguageFile(QString path, QString name)
{
    QRNProLanguageSetting* list = languages();
    if (!list)
        return QRNLanguageItem();
    list->loadLangFile(path);
    return list->getLanguageInfo(name);
}

QString QRNProjectSetting::getDefaultLangName()
{
    QRNProLanguageSetting* list = languages();
    return list ? list->getDefaultLangName() : QStringLiteral("English");
}

QString QRNProjectSetting::getDefaultLangAddrName()
{
    QRNProLanguageSetting* list = languages();
    return list ? list->getDefaultAbbr() : QStringLiteral("en");
}

QString QRNProjectSetting::getLangAddrName()
{
    QRNProLanguageSetting* list = languages();
    return list ? list->getCurrtLangAddrName() : QStringLiteral("en");
}

void QRNProjectSetting::useSystemLangAsDefault()
{
    if (QRNProLanguageSetting* list = languages())
        list->setSystemLangAsDefault();
}

void QRNProjectSetting::setAttributeFilePath(QString path)
{
    s_attributeFilePath = path;
}

QString QRNProjectSetting::getAttributeFilePath()
{
    // A path that was never set, or was set to empty, becomes ProjectDefaultSetting.xml in the
    // application data folder. formatPath is applied to the stored path on every call.
    if (s_attributeFilePath.isEmpty())
        InitAttributeFilePath();
    QRNProjectPath::formatPath(s_attributeFilePath);
    return s_attributeFilePath;
}

void QRNProjectSetting::InitAttributeFilePath()
{
    s_attributeFilePath =
        QRNProjectPath::getAppDataPath(QString(), QString()) + QLatin1String("/ProjectDefaultSetting.xml");
}

namespace {

// Opens the attribute file into `document`; a missing file gives an empty "ROOTITEM"
// document without creating anything. False when an existing file cannot be opened.
bool openAttributeFile(const QString& path, QDomDocument& document)
{
    if (QFile::exists(path))
        return QRNProjectSetting::isValidFile(path, document);
    document.appendChild(document.createElement(QStringLiteral("ROOTITEM")));
    return true;
}

QDomElement findSection(const QDomDocument& document, const QString& section)
{
    // Only direct children of the root element are searched, and the first with the tag wins. A
    // missing section gives a null element, whose attribute() answers an empty string.
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        if (!element.isNull() && element.tagName() == section)
            return element;
    }
    return QDomElement();
}

} // namespace

QString QRNProjectSetting::GetItemValue(QString section, QString key, QString defaultValue)
{
    const QString path = getAttributeFilePath();
    QDomDocument document;
    if (!openAttributeFile(path, document))
        return defaultValue;
    // Reading never writes: the file is the user's, changed only by SetItemValue.
    const QString value = findSection(document, section).attribute(key);
    // An attribute set to an empty string reads as absent. GetItemValue("Net", "Host", "a")
    // answers "a" both when Host is missing and when Host="".
    return value.isEmpty() ? defaultValue : value;
}

void QRNProjectSetting::SetItemValue(QString section, QString key, QString value)
{
    const QString path = getAttributeFilePath();
    QDomDocument document;
    // When the file exists but cannot be opened, the value is dropped and the file is left alone.
    if (!openAttributeFile(path, document))
        return;
    QDomElement element = findSection(document, section);
    // A missing section is appended under the root. The whole document is then written back
    // through SaveXml, which creates the file with a ROOTITEM root when there was none.
    if (element.isNull()) {
        element = document.createElement(section);
        document.documentElement().appendChild(element);
    }
    element.setAttribute(key, value);
    SaveXml(path, document);
}

bool QRNProjectSetting::isValidFile(QString path, QDomDocument& document)
{
    bool parsed = false;
    // False only when the file cannot be opened; a file that opens but does not parse still gives
    // true.
    if (!QRNProLanguageSetting::readXmlFile(path, document, parsed))
        return false;
    if (!parsed) {
        // A damaged file is kept aside for the user (it may hold hosts and identifiers
        // set by hand); reading goes on with an empty document.
        const QString aside = path + QStringLiteral(".damaged-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        if (QFile::rename(path, aside))
            MMLog("[UI] Damaged settings kept as %s", QFile::encodeName(aside).constData());
    }
    return true;
}

bool QRNProjectSetting::SaveXml(QString path, QDomDocument document)
{
    QByteArray text;
    {
        // The stream lives in its own block so that its destructor flushes everything into text
        // before the write.
        QTextStream stream(&text, QIODevice::WriteOnly);
        stream.setCodec("utf-8");
        // Four-space indentation. EncodingFromTextStream makes the XML declaration name the
        // stream's codec, UTF-8.
        document.save(stream, 4, QDomNode::EncodingFromTextStream);
    }
    QString error;
    // opened tells an open failure apart from a failed commit, so each gets its own warning.
    bool opened = false;
    if (AtomicFileWriter::write(path, text, &error, &opened))
        return true;
    if (!opened)
        qWarning("error::ParserXML->writeOperateXml->file.open\n");
    else
        qWarning("error::ParserXML->writeOperateXml->file.commit: %s\n", qUtf8Printable(error));
    return false;
}
