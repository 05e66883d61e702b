#include "capture/utils/QAppCommonUtils.h"

#include "capture/client/MMiTunesController.h"

void QAppCommonUtils::installAudioDriverWithPath(const QString &driverPath)
{
    QString path = driverPath;
    path.replace(QStringLiteral("//"), QStringLiteral("/"));
    MMiTunesController::installAudioDriverWithPath(path);
}
