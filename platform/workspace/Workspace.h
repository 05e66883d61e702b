#pragma once

#include "platform/workspace/DesktopEntry.h"
#include "platform/workspace/LaunchedProcess.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

namespace platform {

// Applications are bundles (Name.app with Contents/Info.plist) or installed desktop entries
// (a ".desktop" file of the XDG applications folders; its identifier is the desktop id).
class Workspace {
public:
    // Shows the item in the desktop's file manager: its folder opened with the
    // item selected (freedesktop FileManager1 over D-Bus), else the folder
    // opened with xdg-open. An item that does not exist opens its folder.
    // False when neither the item nor its folder exists or nothing could be
    // asked to show it.
    static bool revealFile(const QString& path);

    // Starts the program of the bundle or desktop entry at `bundlePath` on its
    // own, holding no descriptor of ours but the standard three; its id in
    // `pid` and the process in `launched` when given. False when there is no
    // program or it cannot start.
    static bool openApplication(const QString& bundlePath, const QStringList& arguments = {},
                                qint64* pid = nullptr, LaunchedProcess* launched = nullptr);
    // The first bundle with that identifier in the application folders, at
    // most two levels down, else the installed desktop entry with that desktop
    // id; empty when there is none.
    static QString locateApplication(const QString& bundleIdentifier);
    // Where applications are looked for: ~/Applications and /opt by default.
    static QStringList applicationFolders();
    static void setApplicationFolders(const QStringList& folders);

    // The identifier of the bundle whose program `executable` is (a file in
    // Name.app/Contents/MacOS); empty when it belongs to no bundle.
    static QString bundleIdentifierOfExecutable(const QString& executable);
    // Asks every process of ours whose program belongs to a bundle with that
    // identifier, and every process the sound server knows under it, to end
    // (SIGTERM); the number asked. `running`, when given, receives the number
    // of such processes found.
    static int terminateApplications(const QString& bundleIdentifier, int* running = nullptr);

    // The icon of the application at `path`: for a bundle the picture named by
    // its CFBundleIconFile in Contents/Resources, in any format Qt reads (a
    // name without extension also finds Name.<ext>); for a desktop entry the
    // file its Icon names, or the largest picture of that name in the icon
    // theme. A null image when there is none. Safe on any thread.
    static QImage iconForFile(const QString& path);
    // The full path of the installed application whose bundle file name is
    // `name` ("Name.app", letter case ignored), in the application folders at
    // most two levels down; else of the desktop entry whose name, first word
    // of its name, desktop id or last part of its desktop id is "Name".
    // Empty when there is none.
    static QString fullPathForApplication(const QString& name);

    // The installed desktop applications the desktop shows, by desktop id; an
    // entry of an earlier folder hides one of the same id in a later folder.
    static QVector<DesktopEntry> desktopApplications();
    // The identifier and name of the bundle or desktop entry at `path`; empty
    // when it is neither.
    static QString applicationIdentifier(const QString& path);
    static QString applicationName(const QString& path);
};

} // namespace platform
