#include "capture/utils/QAppCommonUtils.h"

#include "capture/client/MMiTunesController.h"
#include "foundation/paths/QRNProjectPath.h"
#include "platform/bundles/Bundle.h"
#include "platform/bundles/PropertyList.h"
#include "platform/workspace/Workspace.h"

#include <QFile>
#include <QFileInfo>

namespace {
// The resources' path may join with a doubled separator.
QString packagePath(QString driverPath)
{
    return driverPath.replace(QStringLiteral("//"), QStringLiteral("/"));
}
} // namespace

QString QAppCommonUtils::getShortCut(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : QString();
}

bool QAppCommonUtils::isCommandApp(const QString& path)
{
    const QString target = QFileInfo(path).isSymLink() ? getShortCut(path) : path;
    QFile file(target);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The magic of a 64-bit little-endian Mach-O file begins CF FA.
    const QByteArray head = file.read(2);
    return head.size() == 2 && head == QByteArray("\xCF\xFA", 2);
}

QPixmap QAppCommonUtils::getAppIcon(const QString& path)
{
    const QImage icon = platform::Workspace::iconForFile(path);
    return icon.isNull() ? QPixmap() : QPixmap::fromImage(icon);
}

QString QAppCommonUtils::getAppBundleIdentifier(const QString& appPath)
{
    if (appPath.isEmpty())
        return QString();
    return platform::Workspace::applicationIdentifier(appPath);
}

QString QAppCommonUtils::getPlistBundleIdentifier(const QString& plistPath)
{
    const QVariant value = platform::PropertyList::readDictionary(plistPath).value(QStringLiteral("CFBundleIdentifier"));
    return value.type() == QVariant::String ? value.toString() : QString();
}

bool QAppCommonUtils::startApp(const QString& path, platform::LaunchedProcess* launched)
{
    return platform::Workspace::openApplication(path, {}, nullptr, launched);
}

bool QAppCommonUtils::killAppFromBundleIdentifier(const QString& bundleIdentifier)
{
    int running = 0;
    const int asked = platform::Workspace::terminateApplications(bundleIdentifier, &running);
    return asked == running;
}

void QAppCommonUtils::installAudioDriverWithPath(const QString &driverPath)
{
    MMiTunesController::installAudioDriverWithPath(packagePath(driverPath));
}

bool QAppCommonUtils::audioDriverPresent(const QString &driverPath)
{
    return MMiTunesController::findAudioDeviceByName(QFileInfo(driverPath).completeBaseName());
}

void QAppCommonUtils::restoreAudioDriverWithPath(const QString &driverPath)
{
    // A device still there is left alone: the start's installation already made it current.
    // The user waits for a Start: a server that does not stay up after one run of the script
    // is reported at once rather than after ten.
    if (!audioDriverPresent(driverPath))
        MMiTunesController::installAudioDriverWithPath(packagePath(driverPath), 1);
}

QString QAppCommonUtils::carriedAudioDriverPath()
{
    return QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/driver/Aurivox.driver");
}
