#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// One language of the translation file; its ISO code tags the translations.
struct QRNLanguageInfo
{
    QString English;
    QString Native;
    QString ISOCode;
};

// One source text with its translation per language tag.
struct QRNTranslateItem
{
    QString key;
    QString text;
    QMap<QString, QString> translations;
};

// Reads and writes the one translation file that holds every language side by
// side, and brings it up to date from a Qt Linguist source file.
class QRNTranslateFile
{
public:
    QRNTranslateFile();
    virtual ~QRNTranslateFile();

    virtual bool updateTranslate(const QString& tsPath);
    virtual bool updateTranslate(const QString& tsPath, const QVector<QRNLanguageInfo>& languages);
    virtual bool readTranslateFile(QString path);
    virtual bool saveTranslateFile(QString path);

    QStringList getTextFromTsFile(QString tsPath, bool filter);
    QVector<QRNLanguageInfo> getLanguageList() const;
    QVector<QRNTranslateItem> getContextList() const;

private:
    QVector<QRNTranslateItem> m_items;
    QVector<QRNLanguageInfo> m_languages;
};
