#pragma once

#include <QString>

namespace platform {

// The audio plug-in folder that the virtual device's package is installed into, and the name of
// the process that serves the device (its capture server). Both are settings of this layer:
// by default a folder of the user's own, so installing needs no administrator rights.
class AudioPlugInFolder
{
public:
    // Default: the user's data location + "/Audio/Plug-Ins/HAL".
    static QString path();
    static void setPath(const QString &folder);

    // Default: "aurivox-server", the command name of the capture server.
    static QString daemonName();
    static void setDaemonName(const QString &name);

    // True unless the folder, or the nearest folder above it that exists, is writable by us.
    static bool needsAdministratorRights();
};

} // namespace platform
