#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace platform {

class Workspace {
public:
    // Shows the item in the desktop's file manager: its folder opened with the
    // item selected (freedesktop FileManager1 over D-Bus), else the folder
    // opened with xdg-open. An item that does not exist opens its folder.
    // False when neither the item nor its folder exists or nothing could be
    // asked to show it.
    static bool revealFile(const QString& path);

    // Starts the program of the bundle at `bundlePath` on its own; its id in
    // `pid` when given. False when the bundle has no program or it cannot start.
    static bool openApplication(const QString& bundlePath, const QStringList& arguments = {},
                                qint64* pid = nullptr);
    // The first bundle with that identifier in the application folders, at
    // most two levels down; empty when there is none.
    static QString locateApplication(const QString& bundleIdentifier);
    // Where applications are looked for: ~/Applications and /opt by default.
    static QStringList applicationFolders();
    static void setApplicationFolders(const QStringList& folders);

    // The identifier of the bundle whose program `executable` is (a file in
    // Name.app/Contents/MacOS); empty when it belongs to no bundle.
    static QString bundleIdentifierOfExecutable(const QString& executable);
    // Asks every process of ours whose program belongs to a bundle with that
    // identifier to end (SIGTERM); the number asked. `running`, when given,
    // receives the number of such processes found.
    static int terminateApplications(const QString& bundleIdentifier, int* running = nullptr);

    // The icon of the application at `path`: the picture named by the bundle's
    // CFBundleIconFile in Contents/Resources, in any format Qt reads (a name
    // without extension also finds Name.<ext>). A null image when there is none.
    // Safe on any thread.
    static QImage iconForFile(const QString& path);
    // The full path of the installed application whose bundle file name is
    // `name` ("Name.app", letter case ignored), in the application folders at
    // most two levels down; empty when there is none.
    static QString fullPathForApplication(const QString& name);
};

} // namespace platform
