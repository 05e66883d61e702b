#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QDomDocument;

namespace RN_PRO {
enum LanguageType : int { English = 0, Chinese = 1, German = 2, French = 3, Japanese = 4, Spanish = 5 };
}

// One entry of the language list file.
struct QRNLanguageItem
{
    QString file; // "Language_File"
    QString type; // "Language_Type": a table name
    QString name; // "Language_Name": shown to the user and stored as the display language
};

// The UI languages the program offers, with the current and the default language.
// Maps language names, types and abbreviations through a fixed table of six languages.
class QRNProLanguageSetting
{
public:
    QRNProLanguageSetting();
    virtual ~QRNProLanguageSetting();

    static RN_PRO::LanguageType typeNameToType(const QString& typeName);
    static RN_PRO::LanguageType abbrToType(const QString& abbr);
    static QString abbrToLangTypeName(const QString& abbr);
    static QString getLangTypeName(RN_PRO::LanguageType type);
    static QString getLangAbbr(RN_PRO::LanguageType type);
    static QString getCurrSystemLangName();

    void loadLangFile(QString path);
    void loadDefaultFile(QString path);
    void setSystemLangAsDefault();
    QStringList GetLangNameList() const;
    RN_PRO::LanguageType getTypeForLangName(QString name) const;
    QRNLanguageItem getLanguageInfo(QString name) const;
    QString getLangName(RN_PRO::LanguageType type) const;
    QString getDefaultLangName() const;
    QString getDefaultAbbr() const;

    virtual void setCurrtLangType(QString name);
    virtual void setCurrtLangType(RN_PRO::LanguageType type);
    virtual RN_PRO::LanguageType getCurrtLangType();
    virtual QString getCurrtLangAddrName();

    // Loads an XML file; one that does not parse is logged and read as an empty document.
    static bool isValidFile(QString path, QDomDocument& document);
    // The reading step shared with the project settings: false when the file cannot
    // be opened; `parsed` false (and two log lines) when it is not XML.
    static bool readXmlFile(const QString& path, QDomDocument& document, bool& parsed);

private:
    QStringList m_langNames;
    QList<QRNLanguageItem> m_langItems;
    RN_PRO::LanguageType m_defaultLang;
    RN_PRO::LanguageType m_currentLang;
};
