/*
 * Gathers the program's helpers over the platform: system and bundle version queries, user folder
 * paths, file operations, tools run with administrator rights, and small string, size and image
 * routines. The system version is read once into a mutex-guarded cache that every other version
 * query goes through. Local file operations act on links themselves rather than on what they name,
 * using lstat and rename directly. The administrator operations run system tools through
 * PrivilegedTask and need an MMAuthorization that only AuthorizationExecute hands out; each chain
 * of such steps stops at its first failure.
 */
#include "foundation/platform/MMComUtils.h"

#include "foundation/platform/AtomicFileWriter.h"
#include "platform/bundles/Bundle.h"
#include "platform/bundles/PropertyList.h"
#include "platform/privileged-launcher/PrivilegedTask.h"
#include "platform/system-info/SystemInfo.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/stat.h>

// Token passed to the administrator operations. They refuse to run unless granted is set, and only
// AuthorizationExecute sets it.
struct MMAuthorization {
    bool granted = false;
};

namespace {

// Guards g_version, the cached system version; a major of 0 means nothing is cached yet.
QMutex g_versionMutex;
MMOperatingSystemVersion g_version;

// The leading number of a text, as Foundation's floatValue reads it: blanks
// skipped, then the longest prefix that is a number; 0 when there is none.
double leadingDouble(const QString& text)
{
    // Example: "  10.16 (x)" gives 10.16, "abc" gives 0, and "-.5e1x" gives -5.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

// The leading integer of a text, as intValue reads it.
int leadingInt(const QString& text)
{
    // Too many digits for a long long make the conversion fail, and the sign then picks INT_MIN or
    // INT_MAX. Any value that does convert is clamped to int, so "99999999999" gives INT_MAX.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const qlonglong value = match.captured(1).toLongLong(&ok);
    if (!ok)
        return match.captured(1).startsWith(QLatin1Char('-')) ? INT_MIN : INT_MAX;
    return int(qBound<qlonglong>(INT_MIN, value, INT_MAX));
}

// Newer systems answer 10.16 for compatibility; their version text, such as
// "Version 10.16 (Build 21A559)", gives the real major version.
bool majorFromCompatibilityText(const QString& text, qint64& major)
{
    // The scan starts at the last '(' or, when there is none, ten characters from the end. The
    // first digit 1 to 9 begins a two-character number: in the example "21A559" gives 21 and so
    // major 12. A pair below 20, or one that does not parse and so reads as 0, answers false.
    int position = text.lastIndexOf(QLatin1Char('('));
    if (position < 0) {
        if (text.size() < 11)
            return false;
        position = text.size() - 10;
    }
    for (; position < text.size() - 2; ++position) {
        const int digit = text.at(position).digitValue();
        if (digit < 1 || digit > 9)
            continue;
        const int value = text.midRef(position, 2).toInt();
        if (value < 20)
            return false;
        major = value - 9;
        return true;
    }
    return false;
}

QString systemVersionText()
{
    return platform::SystemInfo::versionText(platform::SystemInfo::current());
}

// Joins folder and component with one slash. Trailing slashes of folder, other than a lone "/",
// and leading slashes of component are dropped: "/a//" and "/b" give "/a/b", and "/" and "x" give
// "/x". An empty folder gives an empty path; an empty component gives the folder alone.
QString appendComponent(const QString& folder, const QString& component)
{
    if (folder.isEmpty())
        return {};
    QString base = folder;
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QString tail = component;
    while (tail.startsWith(QLatin1Char('/')))
        tail.remove(0, 1);
    if (tail.isEmpty())
        return base;
    return base == QLatin1String("/") ? base + tail : base + QLatin1Char('/') + tail;
}

// Makes <parent>/<appName> with any missing parents. Returns empty when either name is empty or
// the folder cannot be made.
QString createdFolder(const QString& parent)
{
    const QString name = MMComUtils::appName();
    if (parent.isEmpty() || name.isEmpty())
        return {};
    const QString folder = appendComponent(parent, name);
    return QDir().mkpath(folder) ? folder : QString();
}

// lstat describes a link itself, not what it names. existsNoFollow and isRealFolder rely on this,
// so a dangling link exists and a link to a folder is no real folder.
bool lstatPath(const QString& path, struct stat& info)
{
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool existsNoFollow(const QString& path)
{
    struct stat info;
    return !path.isEmpty() && lstatPath(path, info);
}

bool isRealFolder(const QString& path)
{
    struct stat info;
    return lstatPath(path, info) && S_ISDIR(info.st_mode);
}

// Copies a file, a link (as a link) or a whole folder; never over an existing item.
bool copyRecursively(const QString& source, const QString& destination)
{
    // Checked first at every level, so nothing is ever copied over an item that is already there.
    if (existsNoFollow(destination))
        return false;
    const QFileInfo info(source);
    // A link is made anew from the target QFileInfo reports; what it names is not copied.
    if (info.isSymLink())
        return QFile::link(info.symLinkTarget(), destination);
    if (!info.isDir())
        return QFile::copy(source, destination);
    if (!QDir().mkdir(destination))
        return false;
    // The new folder takes the source's permissions before its entries are copied, hidden and
    // system entries included. The first entry that fails stops the copy, and whatever was copied
    // so far stays.
    QFile::setPermissions(destination, info.permissions());
    const QStringList entries =
        QDir(source).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (!copyRecursively(source + QLatin1Char('/') + entry, destination + QLatin1Char('/') + entry))
            return false;
    }
    return true;
}

// Removes a file, a link (never what it points to) or a whole folder.
bool removeRecursively(const QString& path)
{
    // Anything but a real folder, a link to a folder included, is removed as a single entry.
    if (!isRealFolder(path))
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

bool moveItem(const QString& source, const QString& destination)
{
    if (!existsNoFollow(source) || existsNoFollow(destination))
        return false;
    // Any failure of rename, as across file systems, falls back to copy then removal. Both ways
    // refuse a missing source or an existing destination.
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData()) == 0)
        return true;
    // Another file system: copy, then remove the original.
    if (!copyRecursively(source, destination))
        return false;
    return removeRecursively(source);
}

void collectFiles(const QString& folder, QStringList& out)
{
    // Recurses only into real folders; links to folders and all other entries are listed as paths.
    // Without QDir::Hidden, hidden entries are neither listed nor entered.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            collectFiles(entry.filePath(), out);
        else
            out << entry.filePath();
    }
}

} // namespace

// ---- System information ----

QString MMComUtils::systemName()
{
    return QStringLiteral("");
}

MMOperatingSystemVersion MMComUtils::osVerison()
{
    // The lock covers the whole read, so concurrent first calls do not both fill the cache. An
    // answer with major 0 is returned but not stored, so a later call asks again.
    QMutexLocker lock(&g_versionMutex);
    if (g_version.majorVersion != 0)
        return g_version;
    const platform::SystemInfoSnapshot info = platform::SystemInfo::current();
    MMOperatingSystemVersion version;
    version.majorVersion = info.major;
    version.minorVersion = info.minor;
    version.patchVersion = info.patch;
    qint64 major = 0;
    // A system reporting 10.16 or higher in the 10 line takes its major from the version text
    // instead, with minor and patch set to 0.
    if (version.majorVersion == 10 && version.minorVersion >= 16
        && majorFromCompatibilityText(platform::SystemInfo::versionText(info), major)) {
        version.majorVersion = major;
        version.minorVersion = 0;
        version.patchVersion = 0;
    }
    if (version.majorVersion != 0)
        g_version = version;
    return version;
}

QString MMComUtils::systemVersion()
{
    QString text = systemVersionText();
    const MMOperatingSystemVersion version = osVerison();
    // The text's "10.16" is replaced, for example by "12.0", only from major 11 upward.
    if (version.majorVersion >= 11)
        text.replace(QStringLiteral("10.16"),
                     QStringLiteral("%1.%2").arg(version.majorVersion).arg(version.minorVersion));
    return text;
}

int MMComUtils::systemVersionMajor()
{
    return int(osVerison().majorVersion);
}

int MMComUtils::systemVersionMinor()
{
    return int(osVerison().minorVersion);
}

int MMComUtils::systemVersionBugfix()
{
    return int(osVerison().patchVersion);
}

quint64 MMComUtils::systemVersionUInt64()
{
    const MMOperatingSystemVersion version = osVerison();
    // Each part gets 16 bits, so versions compare as plain integers: 12.3.1 gives
    // 0x000C000300010000.
    return (quint64(version.majorVersion) << 48) | (quint64(version.minorVersion) << 32)
         | (quint64(version.patchVersion) << 16);
}

bool MMComUtils::isLessThanSystemVersion(int major, int minor, int bugfix)
{
    // True when the running system is lower than major.minor.bugfix: on 12.3.1, (12, 4, 0) gives
    // true and (12, 3, 1) gives false.
    const MMOperatingSystemVersion version = osVerison();
    if (version.majorVersion != major)
        return version.majorVersion < major;
    if (version.minorVersion != minor)
        return version.minorVersion < minor;
    return version.patchVersion < bugfix;
}

bool MMComUtils::isSIPEnabled()
{
    // No such protection exists here: answered as a system without it.
    return false;
}

double MMComUtils::statusBarHeight()
{
    // Gives 20 when the version text starts with a number of 7 or more. Text that starts with a
    // word reads as 0 and gives 0.
    return leadingDouble(systemVersion()) >= 7 ? 20.0 : 0.0;
}

QRectF MMComUtils::appFrame()
{
    return QRectF();
}

// ---- Bundles ----

QString MMComUtils::appShortVersion()
{
    return platform::Bundle::mainBundle().infoString(QStringLiteral("CFBundleShortVersionString"));
}

QString MMComUtils::appCopyright()
{
    return platform::Bundle::mainBundle().infoString(QStringLiteral("NSHumanReadableCopyright"));
}

float MMComUtils::appVersionFloat()
{
    const QString version = platform::Bundle::mainBundle().version();
    if (version.isEmpty())
        return 0.0f;
    // All parts after the first are joined without dots behind a single dot: "1.2.3" reads as 1.23
    // and "2" as 2.
    QStringList parts = version.split(QLatin1Char('.'));
    const QString first = parts.takeFirst();
    return float(leadingDouble(first + QLatin1Char('.') + parts.join(QString())));
}

QString MMComUtils::appName()
{
    const platform::Bundle main = platform::Bundle::mainBundle();
    const QString display = main.infoString(QStringLiteral("CFBundleDisplayName"));
    // A display name that is present but empty is returned as it is; only a missing one falls back
    // to the bundle name.
    return display.isNull() ? main.infoString(QStringLiteral("CFBundleName")) : display;
}

QString MMComUtils::bundleDisplayName()
{
    return platform::Bundle::mainBundle().infoString(QStringLiteral("CFBundleDisplayName"));
}

QString MMComUtils::bundleIdentifier()
{
    return platform::Bundle::mainBundle().identifier();
}

void MMComUtils::applicationVersion(const QString& path, int* major, int* minor, int* bugfix)
{
    if (path.isEmpty())
        return;
    const QString version = platform::Bundle(path).version();
    if (version.isEmpty())
        return;
    const QStringList parts = version.split(QLatin1Char('.'));
    int* outputs[] = {major, minor, bugfix};
    // Outputs whose part is missing, or whose pointer is null, are left as they were. Each part is
    // read by its leading number, so "10b" gives 10 and "b" gives 0.
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        if (outputs[i])
            *outputs[i] = leadingInt(parts.at(i));
    }
}

QString MMComUtils::applicationVersionString(const QString& path)
{
    if (path.isEmpty())
        return {};
    const platform::Bundle bundle(path);
    QString version = bundle.version();
    if (version.isNull())
        return {};
    // When version.plist in the bundle's contents holds the build as a string, it is added in
    // parentheses, as in "2.1 (5A12)".
    const QVariant build = platform::PropertyList::readDictionary(bundle.contentsPath() + QStringLiteral("/version.plist"))
                               .value(QStringLiteral("ProductBuildVersion"));
    if (build.type() == QVariant::String)
        version += QStringLiteral(" (%1)").arg(build.toString());
    return version;
}

// ---- User folders ----

QString MMComUtils::userDocumentsDirectory()
{
    // The desktop's folder list may hold a line cut short ("$HOME/Documen) or a relative folder,
    // which would put the user's documents wherever the program was started from.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir::isAbsolutePath(documents) ? documents : QDir::homePath() + QStringLiteral("/Documents");
}

QString MMComUtils::userSupportDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString MMComUtils::userTrashDirectory()
{
    // The desktop's trash keeps the items themselves in its "files" folder.
    return userSupportDirectory() + QStringLiteral("/Trash/files");
}

QString MMComUtils::userCachesDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

QString MMComUtils::userMoviesDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
}

QString MMComUtils::userLibraryDirectory()
{
    return QDir::homePath() + QStringLiteral("/.local");
}

// These return an empty path when the base folder is unknown, since appendComponent gives empty
// for an empty folder.
QString MMComUtils::filePathForDocumentDirectory(const QString& component)
{
    return appendComponent(userDocumentsDirectory(), component);
}

QString MMComUtils::filePathForCachesDirectory(const QString& component)
{
    return appendComponent(userCachesDirectory(), component);
}

QString MMComUtils::filePathForTempDirectory(const QString& component)
{
    return appendComponent(QStandardPaths::writableLocation(QStandardPaths::TempLocation), component);
}

QString MMComUtils::filePathForMoviesDirectory(const QString& component)
{
    return appendComponent(userMoviesDirectory(), component);
}

QString MMComUtils::filePathForSupportDirectory(const QString& component)
{
    return appendComponent(userSupportDirectory(), component);
}

QString MMComUtils::currentAppSupportDirectory()
{
    // Creates the folder on each call and returns empty when it cannot.
    return createdFolder(userSupportDirectory());
}

QString MMComUtils::currentAppCachesDirectory()
{
    return createdFolder(userCachesDirectory());
}

// ---- File operations ----

bool MMComUtils::checkIsExistsFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool MMComUtils::checkIsExistsDir(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool MMComUtils::isWritableFileAtPath(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isWritable();
}

bool MMComUtils::isReadableFileAtPath(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isReadable();
}

bool MMComUtils::creatFile(const QString& path, const QByteArray& content, const QVariantMap& attributes)
{
    if (path.isEmpty())
        return false;
    // The content is replaced atomically first, and permissions and modification time are applied
    // after it. A false result may therefore still leave the new content in place.
    if (!AtomicFileWriter::write(path, content))
        return false;
    const QVariant mode = attributes.value(QStringLiteral("NSFilePosixPermissions"));
    // Only the permission bits (07777) of the given mode are applied.
    if (mode.isValid()
        && ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode.toUInt() & 07777)) != 0)
        return false;
    const QVariant modified = attributes.value(QStringLiteral("NSFileModificationDate"));
    if (modified.isValid()) {
        QFile touched(path);
        // Opened for writing only so that its modification time can be set; the content is not
        // changed.
        if (!touched.open(QIODevice::ReadWrite)
            || !touched.setFileTime(modified.toDateTime(), QFileDevice::FileModificationTime))
            return false;
    }
    return true;
}

bool MMComUtils::createDirectoryAtPath(const QString& path)
{
    // True only when a folder stands at path afterwards.
    return !path.isEmpty() && QDir().mkpath(path) && QFileInfo(path).isDir();
}

bool MMComUtils::copyItemAtPath(const QString& source, const QString& destination)
{
    // A dangling link counts as an existing source and is copied as a link.
    return !source.isEmpty() && !destination.isEmpty() && existsNoFollow(source)
        && copyRecursively(source, destination);
}

bool MMComUtils::moveItemAtPath(const QString& source, const QString& destination)
{
    return !source.isEmpty() && !destination.isEmpty() && moveItem(source, destination);
}

bool MMComUtils::renameFile(const QString& path, const QString& newName)
{
    // A name, not a path: it must not lead out of the item's folder.
    if (path.isEmpty() || newName.isEmpty() || newName.contains(QLatin1Char('/'))
        || newName == QLatin1String(".") || newName == QLatin1String(".."))
        return false;
    if (!existsNoFollow(path))
        return false;
    // The item is copied under its new name, and the original is removed afterwards. The result
    // reports only the copy, which fails when the name is already taken.
    const QString target = QFileInfo(path).absolutePath() + QLatin1Char('/') + newName;
    const bool copied = copyRecursively(path, target);
    if (copied)
        removeRecursively(path);
    return copied;
}

bool MMComUtils::deleteFile(const QString& path)
{
    // For a link, the link itself is deleted, never what it names.
    return existsNoFollow(path) && removeRecursively(path);
}

bool MMComUtils::deleteDocumentFile(const QString& name)
{
    if (name.isEmpty())
        return false;
    return deleteFile(filePathForDocumentDirectory(name));
}

bool MMComUtils::moveToTrash(const QString& path)
{
    if (!existsNoFollow(path))
        return false;
    const QString files = userTrashDirectory();
    const QString info = QFileInfo(files).absolutePath() + QStringLiteral("/info");
    if (!QDir().mkpath(files) || !QDir().mkpath(info))
        return false;
    const QString name = QFileInfo(path).fileName();
    QString trashedName = name;
    // Picks the first name among name, "1_name", "2_name" and so on that is free both in files and
    // as a record in info.
    for (quint64 number = 1; existsNoFollow(files + QLatin1Char('/') + trashedName)
                             || existsNoFollow(info + QLatin1Char('/') + trashedName + QStringLiteral(".trashinfo"));
         ++number)
        trashedName = QStringLiteral("%1_%2").arg(number).arg(name);

    // The trash's own record, so the desktop can list the item and put it back.
    const QString infoPath = info + QLatin1Char('/') + trashedName + QStringLiteral(".trashinfo");
    const QByteArray record = "[Trash Info]\nPath="
        + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") + "\nDeletionDate="
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + "\n";
    // The record is written before the move and removed again if the move fails, so no record is
    // left without its item.
    if (!AtomicFileWriter::write(infoPath, record))
        return false;
    if (!moveItem(path, files + QLatin1Char('/') + trashedName)) {
        QFile::remove(infoPath);
        return false;
    }
    return true;
}

QVariantMap MMComUtils::fileProperty(const QString& path)
{
    struct stat status;
    // lstat describes a link itself, with its own size and type.
    if (path.isEmpty() || !lstatPath(path, status))
        return {};
    const QFileInfo info(path);
    QString type = QStringLiteral("NSFileTypeUnknown");
    // FIFOs and any other kinds stay NSFileTypeUnknown.
    if (S_ISREG(status.st_mode))
        type = QStringLiteral("NSFileTypeRegular");
    else if (S_ISDIR(status.st_mode))
        type = QStringLiteral("NSFileTypeDirectory");
    else if (S_ISLNK(status.st_mode))
        type = QStringLiteral("NSFileTypeSymbolicLink");
    else if (S_ISSOCK(status.st_mode))
        type = QStringLiteral("NSFileTypeSocket");
    else if (S_ISCHR(status.st_mode))
        type = QStringLiteral("NSFileTypeCharacterSpecial");
    else if (S_ISBLK(status.st_mode))
        type = QStringLiteral("NSFileTypeBlockSpecial");
    QVariantMap map;
    map.insert(QStringLiteral("NSFileSize"), quint64(status.st_size));
    map.insert(QStringLiteral("NSFileType"), type);
    // The modification time is kept to the millisecond. The creation date falls back to the
    // metadata change time where the file system records no birth time.
    map.insert(QStringLiteral("NSFileModificationDate"),
               QDateTime::fromSecsSinceEpoch(status.st_mtim.tv_sec).addMSecs(status.st_mtim.tv_nsec / 1000000));
    const QDateTime birth = info.birthTime();
    map.insert(QStringLiteral("NSFileCreationDate"), birth.isValid() ? birth : info.metadataChangeTime());
    map.insert(QStringLiteral("NSFilePosixPermissions"), uint(status.st_mode & 07777));
    map.insert(QStringLiteral("NSFileOwnerAccountID"), uint(status.st_uid));
    map.insert(QStringLiteral("NSFileGroupOwnerAccountID"), uint(status.st_gid));
    map.insert(QStringLiteral("NSFileOwnerAccountName"), info.owner());
    map.insert(QStringLiteral("NSFileGroupOwnerAccountName"), info.group());
    return map;
}

QStringList MMComUtils::filePathsOfDirectory(const QString& path)
{
    QStringList paths;
    paths.reserve(50);
    // A link to a folder is not followed. The list holds files, links and other entries but never
    // folders, and it is empty when path is not a real folder.
    if (!path.isEmpty() && isRealFolder(path))
        collectFiles(path, paths);
    return paths;
}

quint64 MMComUtils::fileSize(const QString& path, bool isDirectory)
{
    if (path.isEmpty())
        return 0;
    struct stat status;
    // A single item's own size; a link counts as the link, not as its target.
    if (!isDirectory)
        return lstatPath(path, status) ? quint64(status.st_size) : 0;
    quint64 total = 0;
    // Adds the sizes of the entries collectFiles finds, so hidden entries are not counted and
    // folders themselves add nothing.
    for (const QString& file : filePathsOfDirectory(path)) {
        if (lstatPath(file, status))
            total += quint64(status.st_size);
    }
    return total;
}

QStringList MMComUtils::contentsOfDirectoryAtPath(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return {};
    // Names only, hidden entries included, sorted by name.
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QList<QUrl> MMComUtils::contentsOfDirectoryAtPath(const QString& path, bool skipHiddenFiles)
{
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return {};
    // Hidden entries are included only when skipHiddenFiles is false.
    QDir::Filters filters = QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot;
    if (!skipHiddenFiles)
        filters |= QDir::Hidden;
    QList<QUrl> urls;
    const QFileInfoList entries = QDir(path).entryInfoList(filters, QDir::Name);
    for (const QFileInfo& entry : entries)
        urls << QUrl::fromLocalFile(entry.absoluteFilePath());
    return urls;
}

// ---- Administrator operations ----

bool MMComUtils::AuthorizationExecuteWithPrivileges(MMAuthorization* authorization, const QString& tool,
                                                    const QStringList& arguments)
{
    // Refuses when no granted token is given.
    if (!authorization || !authorization->granted || tool.isEmpty())
        return false;
    platform::PrivilegedTask task;
    task.setLaunchPath(tool);
    task.setArguments(arguments);
    // A nonzero launch result means the tool never ran. Success needs a normal exit with status 0,
    // so a tool that was killed fails.
    if (task.launch() != 0)
        return false;
    task.waitUntilExit();
    return task.exitedNormally() && task.terminationStatus() == 0;
}

// Every path follows "--", so a path that begins with "-" stays a path.
bool MMComUtils::removeItemAtPath(const QString& path, MMAuthorization* authorization)
{
    if (path.isEmpty())
        return false;
    return AuthorizationExecuteWithPrivileges(authorization, QStringLiteral("/bin/rm"),
                                              {QStringLiteral("-rf"), QStringLiteral("--"), path});
}

bool MMComUtils::moveItemAtPath(const QString& source, const QString& destination, MMAuthorization* authorization)
{
    if (source.isEmpty() || destination.isEmpty())
        return false;
    return AuthorizationExecuteWithPrivileges(authorization, QStringLiteral("/bin/mv"),
                                              {QStringLiteral("-f"), QStringLiteral("--"), source, destination});
}

bool MMComUtils::copyItemAtPath(const QString& source, const QString& destination, MMAuthorization* authorization)
{
    if (source.isEmpty() || destination.isEmpty())
        return false;
    return AuthorizationExecuteWithPrivileges(authorization, QStringLiteral("/bin/cp"),
                                              {QStringLiteral("-pR"), QStringLiteral("--"), source, destination});
}

bool MMComUtils::chownItemAtPath(const QString& path, MMAuthorization* authorization)
{
    if (path.isEmpty())
        return false;
    // Gives ownership of everything under path to user and group 0.
    return AuthorizationExecuteWithPrivileges(authorization, QStringLiteral("/bin/chown"),
                                              {QStringLiteral("-R"), QStringLiteral("0:0"), QStringLiteral("--"), path});
}

bool MMComUtils::AuthorizationExecute(const std::function<bool(MMAuthorization*)>& block)
{
    // Each tool asks for the rights itself (pkexec); what can be known
    // beforehand is whether they can be asked for at all.
    if (!block || !platform::PrivilegedTask::elevationAvailable())
        return false;
    // The token is granted without a check of its own; the real check happens when each tool runs.
    MMAuthorization authorization;
    authorization.granted = true;
    return block(&authorization);
}

bool MMComUtils::copyItemAtPath(const QString& source, const QString& destination, bool useAuthor)
{
    // The flag is ignored: the copy always runs with administrator rights. It removes the
    // destination, copies with permissions kept, then sets root ownership, and each step runs only
    // after the one before has succeeded.
    Q_UNUSED(useAuthor);
    if (!checkIsExistsFile(source))
        return false;
    return AuthorizationExecute([&](MMAuthorization* authorization) {
        return removeItemAtPath(destination, authorization) && copyItemAtPath(source, destination, authorization)
            && chownItemAtPath(destination, authorization);
    });
}

bool MMComUtils::AuthorizationExecuteMoveItemAtPath(const QString& moveSource, const QString& moveDestination,
                                                    const QString& copySource, const QString& copyDestination)
{
    // Within one authorization, moveSource must exist and be moved, then copyDestination is
    // replaced by copySource and handed to root. The chain stops at the first failure, and steps
    // already done stay done.
    return AuthorizationExecute([&](MMAuthorization* authorization) {
        return checkIsExistsFile(moveSource) && moveItemAtPath(moveSource, moveDestination, authorization)
            && removeItemAtPath(copyDestination, authorization)
            && copyItemAtPath(copySource, copyDestination, authorization)
            && chownItemAtPath(copyDestination, authorization);
    });
}

// ---- Strings, sizes and images ----

QString MMComUtils::sha1(const QString& text)
{
    // A null text gives a null result, while an empty one is hashed. The text's UTF-8 bytes are
    // hashed and the result is lowercase hex.
    if (text.isNull())
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString MMComUtils::encStringByAddingPercentEscapes(const QString& text)
{
    if (text.isNull())
        return {};
    // Only letters, digits and -._~ stay as they are: the marks of the
    // reserved set are escaped along with everything never legal in a URL.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString MMComUtils::stringByReplacingWithMatches(const QString& pattern, const QString& text,
                                                 const QString& replacement)
{
    if (pattern.isNull() || text.isNull() || replacement.isNull())
        return text;
    // Matching ignores case. An invalid pattern, or any null argument above, returns text
    // unchanged.
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    if (!expression.isValid())
        return text;
    QString result;
    int last = 0;
    QRegularExpressionMatchIterator it = expression.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += text.midRef(last, match.capturedStart() - last);
        for (int i = 0; i < replacement.size(); ++i) {
            const QChar c = replacement.at(i);
            // A backslash makes the next character literal; a trailing backslash or $ is kept as
            // it is.
            if (c == QLatin1Char('\\') && i + 1 < replacement.size()) {
                result += replacement.at(++i);
            } else if (c == QLatin1Char('$') && i + 1 < replacement.size() && replacement.at(i + 1).isDigit()) {
                // The longest run of digits that still names a group.
                int group = replacement.at(++i).digitValue();
                // With 12 groups "$12" takes group 12; with 3 groups it takes group 1 followed by
                // a literal 2. "$0" inserts the whole match.
                while (i + 1 < replacement.size() && replacement.at(i + 1).isDigit()
                       && group * 10 + replacement.at(i + 1).digitValue() <= expression.captureCount())
                    group = group * 10 + replacement.at(++i).digitValue();
                // A first digit above the group count inserts nothing.
                if (group <= expression.captureCount())
                    result += match.captured(group);
            } else {
                result += c;
            }
        }
        last = match.capturedEnd();
    }
    // Appends the text after the last match, or all of it when nothing matched.
    result += text.midRef(last);
    return result;
}

QString MMComUtils::stringByTrimmingWhitespace(const QString& text)
{
    return text.isNull() ? QString() : text.trimmed();
}

QString MMComUtils::fileNameByTrimmingSpecialCharacters(const QString& text)
{
    if (text.isEmpty())
        return text;
    int begin = 0;
    int end = text.size();
    // Only spaces and tabs are trimmed, not newlines.
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    QString name = text.mid(begin, end - begin);
    // ':' and '/' are removed before the leading dots, so dots they hid are stripped too: " /.a:b
    // " gives "ab".
    name.remove(QLatin1Char(':'));
    name.remove(QLatin1Char('/'));
    int dots = 0;
    while (dots < name.size() && name.at(dots) == QLatin1Char('.'))
        ++dots;
    return name.mid(dots);
}

void MMComUtils::safeDictionart(QVariantMap& dictionary)
{
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
        QVariant& value = it.value();
        // Missing and null values become empty strings. Nested maps are cleaned through recursion
        // and written back, while values inside lists are left as they are.
        if (!value.isValid() || value.userType() == QMetaType::Nullptr) {
            value = QString(QLatin1String(""));
        } else if (value.type() == QVariant::Map) {
            QVariantMap inner = value.toMap();
            safeDictionart(inner);
            value = inner;
        }
    }
}

QString MMComUtils::formatDiskSize(quint64 bytes)
{
    // Uses decimal units of 1000: 1,500,000 bytes is 1500 KB and shows as "1.5 MB". Below 1000
    // bytes the result is still in KB, so 500 shows as "0.5 KB".
    const double kilobytes = double(bytes) / 1000.0;
    if (kilobytes >= 1000000000.0)
        return QString::asprintf("%0.1f TB", kilobytes / 1000000000.0);
    if (kilobytes >= 1000000.0)
        return QString::asprintf("%0.1f GB", kilobytes / 1000000.0);
    if (kilobytes >= 1000.0)
        return QString::asprintf("%0.1f MB", kilobytes / 1000.0);
    return QString::asprintf("%0.1f KB", kilobytes);
}

QSizeF MMComUtils::fitSize(const QSizeF& size, const QSizeF& bounds)
{
    // The size is kept only when it is strictly smaller on both sides; a size equal to the bounds
    // on one side is rescaled.
    if (size.width() < bounds.width() && size.height() < bounds.height())
        return size;
    return fillSize(size, bounds);
}

QSizeF MMComUtils::fillSize(const QSizeF& size, const QSizeF& bounds)
{
    const qreal w = size.width();
    const qreal h = size.height();
    // Wide or square sizes take the bounds' width and tall ones their height; the other side
    // follows the ratio and may exceed the bounds, so 400x200 into 100x30 gives 100x50. A zero
    // width in this branch returns size unchanged.
    if (w >= h)
        return w == 0 ? size : QSizeF(bounds.width(), bounds.width() / w * h);
    return QSizeF(bounds.height() / h * w, bounds.height());
}

QImage MMComUtils::croppedImage(const QImage& image, const QSizeF& bounds)
{
    if (image.isNull() || bounds.isNull())
        return {};
    // The image is scaled, not cut: it is resized whole to the fitted size, truncated to whole
    // pixels. A side that comes to 0 gives a null image.
    const QSizeF target = fitSize(QSizeF(image.size()), bounds);
    const int width = int(target.width());
    const int height = int(target.height());
    if (width <= 0 || height <= 0)
        return {};
    QImage scaled = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Smooth scaling may change the pixel format, so the result is converted back to the source's
    // format.
    if (scaled.format() != image.format())
        scaled = scaled.convertToFormat(image.format());
    return scaled;
}

QFont MMComUtils::defaultFontWithSize(unsigned int size)
{
    const QString family = QStringLiteral("PingFangSC-Light");
    // Uses the named family when it is installed, and otherwise the system's general font.
    QFont font = QFontDatabase().families().contains(family) ? QFont(family) : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // A size of 0 keeps the font's own size; larger sizes are capped at 4096 points.
    if (size > 0)
        font.setPointSize(int(qMin<unsigned int>(size, 4096)));
    return font;
}
