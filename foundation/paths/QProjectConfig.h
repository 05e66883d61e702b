/*
 * Declares the process-wide configuration object whose settings live in QProjectConfigPrivate
 * behind the d pointer.
 */
#pragma once

#include <QFont>
#include <QMargins>
#include <QString>

class QProjectConfigPrivate;

// Project-wide parameters that windows and paths are built from; one per process.
class QProjectConfig
{
public:
    static QProjectConfig* getProjectConfig();
    static void releaseProjectConfig();

    QString companyName() const;
    void setCompanyName(const QString& name);
    QString projectName() const;
    void setProjectName(const QString& name);
    QString projectShortName() const;
    void setProjectShortName(const QString& name);
    QString projectVersionName() const;
    void setProjectVersionName(const QString& name);

    QMargins getTransparentMargins() const;
    void setTransparentMargins(int margin);
    void setTransparentMargins(int left, int top, int right, int bottom);
    void setTransparentMargins(const QMargins& margins);

    void setDlgTopAndBottom(int top, int bottom);
    int dlgTop() const;
    int dlgBottom() const;

    void setFont(const QFont& font);
    QFont font() const;

private:
    // Private, so instances come only from getProjectConfig and are deleted only through
    // releaseProjectConfig.
    QProjectConfig();
    ~QProjectConfig();
    QProjectConfig(const QProjectConfig&) = delete;
    QProjectConfig& operator=(const QProjectConfig&) = delete;

    // Owned: made in the constructor and deleted in the destructor; copying is deleted so it is
    // never shared by two objects.
    QProjectConfigPrivate* d;
};
