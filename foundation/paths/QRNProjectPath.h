#pragma once

#include <QString>

// Builds every folder path of the program and normalises separators to "/".
// The per-user folders are created on demand, so a caller can write into them at once.
class QRNProjectPath
{
public:
    QRNProjectPath();

    static void formatPath(QString& path);
    static QString getApplicationDirPath();
    static QString getResourcePath(QString subPath);
    static void setResourcePathPrefix(const QString& prefix);
    static QString resourcePathPrefix();

    static QString getTempSavePath(QString name, QString version);
    static QString getDocumentPath(QString name, QString version);
    static QString getAppDataPath(QString name, QString version);
    static QString getLogFilePath(QString name, QString version);

    static void setCommonPathPrefix(const QString& prefix);
    static QString commonPathPrefix();
    static void setUseProjectShortName(bool use);
    static bool isUseProjectShortName();
    static void setFixProjectName(const QString& name);
    static QString getFixProjectName();

private:
    static QString m_resPrefix;
    static QString m_comPathPrefix;
    static bool m_bUseProjectShortName;
    static QString m_fixProjectName;
};
