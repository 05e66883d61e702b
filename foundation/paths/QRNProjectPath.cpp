/*
 * Builds the program's folder paths from a system location, the optional common prefix and the
 * project name and version taken from QProjectConfig. It tries to create each folder, making the
 * temporary one private to the user, and falls back to the base location when that fails.
 * Application and resource folders are derived once from the executable's location and cached.
 * Paths built successfully pass through formatPath, which turns backslashes into slashes and
 * collapses doubled slashes.
 */
#include "foundation/paths/QRNProjectPath.h"

#include "foundation/paths/QProjectConfig.h"
#include "foundation/platform/MMComUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

// Process-wide settings; each getter reads them afresh, so a change affects only paths built after
// it.
QString QRNProjectPath::m_resPrefix;
QString QRNProjectPath::m_comPathPrefix;
bool QRNProjectPath::m_bUseProjectShortName = false;
QString QRNProjectPath::m_fixProjectName;

namespace {

QString g_applicationDirPath;
QString g_resourcePath;

// The executable's folder cut right after its parent's separator.
QString parentOfExecutableFolder()
{
    QString dir = QCoreApplication::applicationDirPath();
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Example: "/opt/app/bin" becomes "/opt/app/"; a folder with no slash is returned whole.
    const int slash = dir.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        dir = dir.left(slash + 1);
    return dir;
}

enum class Place { Temp, Documents, AppData };

QString systemLocation(Place place)
{
    switch (place) {
    case Place::Temp:
        // The program empties folders inside the temporary save folder, so it must
        // lie where no other user can plant files or links: the per-user cache.
        return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    case Place::Documents:
        return MMComUtils::userDocumentsDirectory();
    case Place::AppData: {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
        const int slash = data.lastIndexOf(QLatin1Char('/'));
        // The last component of the data location is dropped: "a/b/c" gives "a/b".
        return slash >= 0 ? data.left(slash) : data;
    }
    }
    return QString();
}

// A private folder: made with mode 0700, accepted only when it is a real folder
// (not a symbolic link) owned by this user, and then restricted to this user.
bool makePrivateFolder(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // Only the parent is made with mkpath; the last folder is made by mkdir itself so its mode is
    // 0700 from the start. A path like "/x" has its slash at 0 and skips this step.
    if (slash > 0 && !QDir().mkpath(path.left(slash)))
        return false;
    const QByteArray native = QFile::encodeName(path);
    // An existing folder is accepted here and checked below like a new one.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    // lstat, not stat, so a symbolic link in the folder's place fails the folder test.
    if (::lstat(native.constData(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

} // namespace

QRNProjectPath::QRNProjectPath() {}

void QRNProjectPath::formatPath(QString& path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path.replace(QLatin1String("//"), QLatin1String("/"));
}

QString QRNProjectPath::getApplicationDirPath()
{
    if (g_applicationDirPath.isEmpty())
        g_applicationDirPath = parentOfExecutableFolder() + QLatin1Char('/');
    formatPath(g_applicationDirPath);
    return g_applicationDirPath;
}

QString QRNProjectPath::getResourcePath(QString subPath)
{
    if (g_resourcePath.isEmpty())
        g_resourcePath = parentOfExecutableFolder() + QLatin1String("/Resources");
    QString result = g_resourcePath;
    if (!m_resPrefix.isEmpty())
        result = g_resourcePath + QLatin1Char('/') + m_resPrefix;
    // A non-empty subPath is joined to the base folder directly and takes the place of any prefix.
    if (!subPath.isEmpty())
        result = g_resourcePath + QLatin1Char('/') + subPath;
    formatPath(result);
    return result;
}

void QRNProjectPath::setResourcePathPrefix(const QString& prefix) { m_resPrefix = prefix; }
QString QRNProjectPath::resourcePathPrefix() { return m_resPrefix; }

namespace {

QString projectFolder(Place place, const QString& name, const QString& version, const QString& commonPrefix,
                      bool useShortName, const QString& fixedName)
{
    QString base = systemLocation(place);
    if (!commonPrefix.isEmpty())
        base = base + QLatin1Char('/') + commonPrefix;

    const QProjectConfig* config = QProjectConfig::getProjectConfig();
    QString projectName = useShortName ? config->projectShortName() : config->projectName();
    if (!fixedName.isEmpty())
        projectName = fixedName;
    QString folder = name.isEmpty() ? projectName : name;
    const QString versionName = version.isEmpty() ? config->projectVersionName() : version;
    // Example: no name, project name "P" and configured version "2" give the folder "P 2"; with no
    // version it is just "P", and with both empty the base itself is used.
    if (!versionName.isEmpty())
        folder = QStringLiteral("%1 %2").arg(folder, versionName);

    QString path = folder.isEmpty() ? base : QStringLiteral("%1/%2").arg(base, folder);
    const bool ready = place == Place::Temp ? makePrivateFolder(path) : QDir().mkpath(path);
    // When the folder cannot be made or is refused, the unchanged base is returned instead.
    if (!ready)
        return base;
    QRNProjectPath::formatPath(path);
    return path;
}

} // namespace

QString QRNProjectPath::getTempSavePath(QString name, QString version)
{
    return projectFolder(Place::Temp, name, version, m_comPathPrefix, m_bUseProjectShortName, m_fixProjectName);
}

QString QRNProjectPath::getDocumentPath(QString name, QString version)
{
    return projectFolder(Place::Documents, name, version, m_comPathPrefix, m_bUseProjectShortName, m_fixProjectName);
}

QString QRNProjectPath::getAppDataPath(QString name, QString version)
{
    return projectFolder(Place::AppData, name, version, m_comPathPrefix, m_bUseProjectShortName, m_fixProjectName);
}

// Both arguments are ignored: the log folder is the application data folder with the configured
// names.
QString QRNProjectPath::getLogFilePath(QString, QString)
{
    return getAppDataPath(QString(), QString());
}

void QRNProjectPath::setCommonPathPrefix(const QString& prefix) { m_comPathPrefix = prefix; }
QString QRNProjectPath::commonPathPrefix() { return m_comPathPrefix; }
void QRNProjectPath::setUseProjectShortName(bool use) { m_bUseProjectShortName = use; }
bool QRNProjectPath::isUseProjectShortName() { return m_bUseProjectShortName; }
void QRNProjectPath::setFixProjectName(const QString& name) { m_fixProjectName = name; }
QString QRNProjectPath::getFixProjectName() { return m_fixProjectName; }
