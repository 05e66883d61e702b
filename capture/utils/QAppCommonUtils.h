#pragma once

#include <QString>

// Helpers of the capture engine around applications and the virtual device.
class QAppCommonUtils
{
public:
    // Installs or upgrades the virtual device from the package carried at `driverPath`.
    static void installAudioDriverWithPath(const QString &driverPath);
};
