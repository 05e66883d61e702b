#pragma once

#include "foundation/settings/QRNProLanguageSetting.h"

#include <QString>
#include <QStringList>

class QBaseAppConfigure;
class QDomDocument;

// The process-wide project settings: the settings record, the language list and
// the log path. The record is saved once, when the process exits normally.
class QRNProjectSetting
{
public:
    // Saves the record and frees the singleton when the process exits.
    class autoFree
    {
    public:
        ~autoFree();
        static void release();
    };

    static QRNProjectSetting* projectInstance();

    void setProDataConfig(QBaseAppConfigure* config);
    QBaseAppConfigure* getProDataConfig();
    void setProLangSetting(QRNProLanguageSetting* languages);
    QRNProLanguageSetting* getProLangSetting();

    static void setLogFilePath(QString path);
    static QString getLogFilePath();

    static void setLanguageType(QString name);
    static RN_PRO::LanguageType getLanguageType();
    static QString getLanguageString(RN_PRO::LanguageType type);
    static QString getLanguageShortString(RN_PRO::LanguageType type);
    static QStringList GetLanguage(QString path);
    static QRNLanguageItem GetLanguageFile(QString path, QString name);
    static QString getDefaultLangName();
    static QString getDefaultLangAddrName();
    static QString getLangAddrName();
    static void useSystemLangAsDefault();

    static void setAttributeFilePath(QString path);
    static QString getAttributeFilePath();
    static void InitAttributeFilePath();
    static QString GetItemValue(QString section, QString key, QString defaultValue);
    static void SetItemValue(QString section, QString key, QString value);
    static bool isValidFile(QString path, QDomDocument& document);
    // Written whole or not at all: false, with the earlier file kept, when the disk refuses it.
    static bool SaveXml(QString path, QDomDocument document);

private:
    QRNProjectSetting();
    ~QRNProjectSetting();
    QRNProjectSetting(const QRNProjectSetting&) = delete;
    QRNProjectSetting& operator=(const QRNProjectSetting&) = delete;

    QBaseAppConfigure* m_dataConfig;
    QRNProLanguageSetting* m_languages;

    static QRNProjectSetting* s_proSetting;
    static autoFree s_autoFree;
    static QString m_logFilePath;
    static QString s_attributeFilePath;
};
