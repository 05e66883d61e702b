#pragma once

#include "platform/workspace/LaunchedProcess.h"

#include <QString>

namespace platform {

// The audio plug-in folder that the virtual device's package is installed into, and the process
// that serves the device (the capture server its installation started). The folder is a setting
// of this layer: by default one of the user's own, so installing needs no administrator rights.
class AudioPlugInFolder
{
public:
    // Default: the user's data location + "/Audio/Plug-Ins/HAL".
    static QString path();
    static void setPath(const QString &folder);

    // The capture server that the installation in `folder` started, while that very process
    // runs; empty otherwise. The install script keeps its id and start time in the folder's
    // ".aurivox-server.pid".
    static LaunchedProcess installedServer(const QString &folder);

    // True unless the folder, or the nearest folder above it that exists, is writable by us.
    static bool needsAdministratorRights();
};

} // namespace platform
