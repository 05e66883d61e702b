#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {

// An application or plug-in bundle: a folder "Name.app" (or any other
// extension) with "Contents/Info.plist". The program's own bundle is the
// folder that holds bin/, Resources/ and Frameworks/, with Info.plist at its
// root: that folder plays the part of "Contents".
class Bundle {
public:
    // The bundle at `path`; isValid() tells whether its information was read.
    explicit Bundle(const QString& path);

    // The program's own bundle.
    static Bundle mainBundle();
    // Where the program's own bundle lies; by default the folder above the
    // executable's. Tests whose programs sit elsewhere point it at a bundle.
    static void setMainBundlePath(const QString& path);

    bool isValid() const { return m_valid; }
    QString path() const { return m_path; }
    // The folder that holds Info.plist (Contents for Name.app bundles).
    QString contentsPath() const { return m_contents; }
    QString infoPlistPath() const;

    const QVariantMap& infoDictionary() const { return m_info; }
    // A string entry of the information; a null string when it is missing or
    // not a string.
    QString infoString(const QString& key) const;

    QString identifier() const { return infoString(QStringLiteral("CFBundleIdentifier")); }
    QString version() const { return infoString(QStringLiteral("CFBundleVersion")); }
    // The program inside: Contents/MacOS/<CFBundleExecutable> (bin/ for the
    // program's own bundle); empty when the entry is missing.
    QString executablePath() const;

private:
    Bundle(const QString& path, const QString& contents);
    void load();

    QString m_path;
    QString m_contents;
    QVariantMap m_info;
    bool m_valid = false;
};

} // namespace platform
