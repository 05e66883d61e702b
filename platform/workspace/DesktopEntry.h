#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// An installed desktop entry (a ".desktop" file of the freedesktop menus): the keys of its
// "Desktop Entry" group that make it an application the user can pick.
class DesktopEntry {
public:
    DesktopEntry() = default;
    // Reads the file; isValid() is false when it cannot be read or has no "Desktop Entry" group.
    explicit DesktopEntry(const QString& path);

    bool isValid() const { return m_valid; }
    QString path() const { return m_path; }
    // The desktop id: the application identifier of installed applications.
    QString identifier() const;
    QString name() const { return m_name; }
    QString iconName() const { return m_icon; }
    // An application the desktop shows: Type=Application, neither NoDisplay nor Hidden.
    bool isShownApplication() const;
    bool isHidden() const { return m_hidden; }

    // The picture of the entry's icon: the file it names, else the largest picture of that name
    // Qt can read in the fallback icon theme "hicolor" or among the pixmaps of the data
    // folders. Empty when there is none. Safe on any thread.
    QString iconFile() const;
    // Exec as a program and its arguments, opened with no files; empty when it is malformed.
    // Never passed through a shell.
    QStringList commandLine() const;
    // The folder to start the program in (Path); empty for none.
    QString workingDirectory() const { return m_workingDirectory; }

    // A string value with the escapes of the format (\s \n \t \r \\) undone.
    static QString unescape(const QString& value);

private:
    QString m_path;
    QString m_type;
    QString m_name;
    QString m_icon;
    QString m_exec;
    QString m_workingDirectory;
    bool m_noDisplay = false;
    bool m_hidden = false;
    bool m_valid = false;
};

} // namespace platform
