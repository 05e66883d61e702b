#pragma once

#include <QMetaType>
#include <QString>

// One capture target: an application whose sound the user records.
class QAppItem
{
public:
    QAppItem();
    QAppItem(const QAppItem& other);
    QAppItem& operator=(const QAppItem& other);

    QString appId() const { return m_appId; }
    void setAppId(const QString& appId) { m_appId = appId; }
    QString appName() const { return m_appName; }
    void setAppName(const QString& appName) { m_appName = appName; }
    QString iconPath() const { return m_iconPath; }
    void setIconPath(const QString& iconPath) { m_iconPath = iconPath; }
    QString appFilePath() const { return m_appFilePath; }
    // Also names the entry after the bundle: its file name up to the first dot.
    void setAppFilePath(const QString& appFilePath);
    // Put in the list by the system rather than by the user.
    bool isDefalutApp() const { return m_isDefalutApp; }
    void setIsDefalutApp(bool isDefault) { m_isDefalutApp = isDefault; }

    // Another application: paths that differ beyond surrounding blanks, or
    // equal paths under other identifiers.
    bool operator!=(const QAppItem& other) const;

private:
    QString m_appId;
    QString m_appName;
    QString m_iconPath;
    QString m_appFilePath;
    bool m_isDefalutApp = false;
};

Q_DECLARE_METATYPE(QAppItem)
