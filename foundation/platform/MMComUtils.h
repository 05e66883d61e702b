#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>

// The running system's version as three numbers.
struct MMOperatingSystemVersion {
    qint64 majorVersion = 0;
    qint64 minorVersion = 0;
    qint64 patchVersion = 0;
};

// Rights to run file operations as the administrator, granted for the time
// of one AuthorizationExecute block.
struct MMAuthorization;

// System, bundle, folder and file services of the capture side. Class methods
// only; the one state is the cached system version. Paths are absolute; a
// method given a null path answers false, a null string, or 0.
class MMComUtils {
public:
    MMComUtils() = delete;

    // System information
    static QString systemName();
    static MMOperatingSystemVersion osVerison();
    static QString systemVersion();
    static int systemVersionMajor();
    static int systemVersionMinor();
    static int systemVersionBugfix();
    static quint64 systemVersionUInt64();
    static bool isLessThanSystemVersion(int major, int minor, int bugfix);
    static bool isSIPEnabled();
    static double statusBarHeight();
    static QRectF appFrame();

    // The program's own bundle, or the bundle at a path
    static QString appShortVersion();
    static QString appCopyright();
    static float appVersionFloat();
    static QString appName();
    static QString bundleDisplayName();
    static QString bundleIdentifier();
    // Outputs without a version part (and all of them when there is no
    // version) keep their values; null outputs are skipped.
    static void applicationVersion(const QString& path, int* major, int* minor, int* bugfix);
    static QString applicationVersionString(const QString& path);

    // User folders
    static QString userDocumentsDirectory();
    static QString userSupportDirectory();
    static QString userTrashDirectory();
    static QString userCachesDirectory();
    static QString userMoviesDirectory();
    static QString userLibraryDirectory();
    static QString filePathForDocumentDirectory(const QString& component);
    static QString filePathForCachesDirectory(const QString& component);
    static QString filePathForTempDirectory(const QString& component);
    static QString filePathForMoviesDirectory(const QString& component);
    static QString filePathForSupportDirectory(const QString& component);
    static QString currentAppSupportDirectory();
    static QString currentAppCachesDirectory();

    // File operations
    static bool checkIsExistsFile(const QString& path);
    static bool checkIsExistsDir(const QString& path);
    static bool isWritableFileAtPath(const QString& path);
    static bool isReadableFileAtPath(const QString& path);
    static bool creatFile(const QString& path, const QByteArray& content, const QVariantMap& attributes);
    static bool createDirectoryAtPath(const QString& path);
    static bool copyItemAtPath(const QString& source, const QString& destination);
    static bool moveItemAtPath(const QString& source, const QString& destination);
    static bool renameFile(const QString& path, const QString& newName);
    static bool deleteFile(const QString& path);
    static bool deleteDocumentFile(const QString& name);
    static bool moveToTrash(const QString& path);
    // Keys: "NSFileSize", "NSFileType", "NSFileModificationDate",
    // "NSFileCreationDate", "NSFilePosixPermissions", "NSFileOwnerAccountName",
    // "NSFileGroupOwnerAccountName", "NSFileOwnerAccountID",
    // "NSFileGroupOwnerAccountID"; empty on failure.
    static QVariantMap fileProperty(const QString& path);
    static QStringList filePathsOfDirectory(const QString& path);
    static quint64 fileSize(const QString& path, bool isDirectory);
    static QStringList contentsOfDirectoryAtPath(const QString& path);
    static QList<QUrl> contentsOfDirectoryAtPath(const QString& path, bool skipHiddenFiles);

    // Administrator operations: each tool runs with administrator rights and
    // succeeds only when it ends normally with status 0.
    static bool AuthorizationExecuteWithPrivileges(MMAuthorization* authorization, const QString& tool,
                                                   const QStringList& arguments);
    static bool removeItemAtPath(const QString& path, MMAuthorization* authorization);
    static bool moveItemAtPath(const QString& source, const QString& destination, MMAuthorization* authorization);
    static bool copyItemAtPath(const QString& source, const QString& destination, MMAuthorization* authorization);
    static bool chownItemAtPath(const QString& path, MMAuthorization* authorization);
    static bool AuthorizationExecute(const std::function<bool(MMAuthorization*)>& block);
    static bool copyItemAtPath(const QString& source, const QString& destination, bool useAuthor);
    static bool AuthorizationExecuteMoveItemAtPath(const QString& moveSource, const QString& moveDestination,
                                                   const QString& copySource, const QString& copyDestination);

    // Strings, sizes and images
    static QString sha1(const QString& text);
    static QString encStringByAddingPercentEscapes(const QString& text);
    // `replacement` may refer to groups as $0 to $9; \ takes the next
    // character literally.
    static QString stringByReplacingWithMatches(const QString& pattern, const QString& text,
                                                const QString& replacement);
    static QString stringByTrimmingWhitespace(const QString& text);
    static QString fileNameByTrimmingSpecialCharacters(const QString& text);
    static void safeDictionart(QVariantMap& dictionary);
    static QString formatDiskSize(quint64 bytes);
    static QSizeF fitSize(const QSizeF& size, const QSizeF& bounds);
    static QSizeF fillSize(const QSizeF& size, const QSizeF& bounds);
    static QImage croppedImage(const QImage& image, const QSizeF& bounds);
    static QFont defaultFontWithSize(unsigned int size);
};
