#pragma once

#include "platform/workspace/LaunchedProcess.h"

#include <QPixmap>
#include <QString>

// Helpers of the capture engine around applications and the virtual device.
class QAppCommonUtils
{
public:
    // The target of the symbolic link at `path`; empty when it is no link.
    static QString getShortCut(const QString& path);
    // Whether the file (or the file a link at `path` points to) starts like a
    // 64-bit Mach-O program.
    static bool isCommandApp(const QString& path);
    // The application's icon from the workspace; null when it has none.
    static QPixmap getAppIcon(const QString& path);
    // The identifier of the bundle at `appPath`; empty when there is none.
    static QString getAppBundleIdentifier(const QString& appPath);
    // "CFBundleIdentifier" of the dictionary stored in a property-list file;
    // empty when the file holds no dictionary or the dictionary no such string.
    static QString getPlistBundleIdentifier(const QString& plistPath);
    // Starts the application at `path`; true when it was started. The process
    // started in `launched` when given.
    static bool startApp(const QString& path, platform::LaunchedProcess* launched = nullptr);
    // Asks every running application with the identifier to end, without
    // waiting; true when none runs or every one was asked.
    static bool killAppFromBundleIdentifier(const QString& bundleIdentifier);
    // Installs or upgrades the virtual device from the package carried at `driverPath`.
    static void installAudioDriverWithPath(const QString &driverPath);
    // Whether the virtual device of the package carried at `driverPath` exists.
    static bool audioDriverPresent(const QString &driverPath);
    // Installs and starts the virtual device again when it has gone (its capture server ended
    // or was killed since the program's start), as installAudioDriverWithPath does but with one
    // run of the install script. Blocks until done: callers on the GUI thread hand it a thread.
    static void restoreAudioDriverWithPath(const QString &driverPath);
    // The virtual device's package this program carries in its resources.
    static QString carriedAudioDriverPath();
};
