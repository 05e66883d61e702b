/*
 * Reads a bundle's Info.plist once, at construction, into a map that the accessors query; a bundle
 * with no contents path, or whose file does not hold a dictionary, stays invalid with an empty
 * map. The program's own bundle comes from a path set under a mutex, or else from the folder above
 * the executable.
 */
#include "platform/bundles/Bundle.h"

#include "platform/bundles/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace platform {

namespace {
QMutex g_mainMutex;
QString g_mainPath;

QString mainBundleRoot()
{
    {
        // The lock covers only the read of the set path; the default is computed after it is
        // released.
        QMutexLocker lock(&g_mainMutex);
        if (!g_mainPath.isEmpty())
            return g_mainPath;
    }
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}
} // namespace

Bundle::Bundle(const QString& path)
    : Bundle(path, path.isEmpty() ? QString() : QDir::cleanPath(path + QStringLiteral("/Contents")))
{
}

Bundle::Bundle(const QString& path, const QString& contents)
    : m_path(path.isEmpty() ? QString() : QDir::cleanPath(path))
    , m_contents(contents)
{
    load();
}

Bundle Bundle::mainBundle()
{
    const QString root = mainBundleRoot();
    // Passing the root as both path and contents is what marks the main bundle, so executablePath
    // picks bin/.
    return Bundle(root, root);
}

void Bundle::setMainBundlePath(const QString& path)
{
    QMutexLocker lock(&g_mainMutex);
    g_mainPath = path;
}

QString Bundle::infoPlistPath() const
{
    return m_contents.isEmpty() ? QString() : m_contents + QStringLiteral("/Info.plist");
}

void Bundle::load()
{
    if (m_contents.isEmpty())
        return;
    QVariant root;
    // A file that parses but whose top level is not a dictionary also leaves the bundle invalid
    // and the map empty.
    m_valid = PropertyList::readFile(infoPlistPath(), root) && root.type() == QVariant::Map;
    if (m_valid)
        m_info = root.toMap();
}

QString Bundle::infoString(const QString& key) const
{
    const QVariant value = m_info.value(key);
    return value.type() == QVariant::String ? value.toString() : QString();
}

QString Bundle::executablePath() const
{
    const QString name = infoString(QStringLiteral("CFBundleExecutable"));
    // A name that climbs out of the bundle is no executable of it.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..") || name == QLatin1String("."))
        return {};
    // Only the main bundle has equal path and contents: /opt/P gives /opt/P/bin/name, while
    // /x/N.app gives /x/N.app/Contents/MacOS/name.
    const bool own = (m_contents == m_path);
    return m_contents + (own ? QStringLiteral("/bin/") : QStringLiteral("/MacOS/")) + name;
}

} // namespace platform
