/*
 * Checks the platform helper collection against a temporary home folder and a faked system answer.
 * initTestCase points HOME at a temporary folder and installs the fake before any version is read,
 * and QtTest then runs the slots in their declared order. Most slots build files or bundles under
 * temporary folders and compare what the helpers report, while the data slots feed text, version
 * and size cases as table rows. The system version is cached after its first read, but bundle
 * information is read again on each call. cleanupTestCase removes both overrides.
 */
#include "foundation/platform/MMComUtils.h"
#include "platform/bundles/Bundle.h"
#include "platform/privileged-launcher/PrivilegedTask.h"
#include "platform/system-info/SystemInfo.h"

#include "common/PlatformFixtures.h"

#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using fixtures::makeBundle;
using fixtures::plist;
using fixtures::writeFile;

class TestMMComUtils : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void compatibilityVersionFromText();
    void comparesSystemVersions_data();
    void comparesSystemVersions();
    void mainBundleInformation();
    void applicationVersion_data();
    void applicationVersion();
    void applicationVersionString();
    void existence();
    void copyMoveRenameDelete();
    void moveToTrashNumbersTakenNames();
    void listsFolders();
    void createsFilesAndFolders();
    void administratorOperations();
    void sha1_data();
    void sha1();
    void percentEscapes_data();
    void percentEscapes();
    void replacesMatches_data();
    void replacesMatches();
    void trimsNames_data();
    void trimsNames();
    void safeDictionary();
    void formatsDiskSizes_data();
    void formatsDiskSizes();
    void fitsAndFillsSizes_data();
    void fitsAndFillsSizes();
    void croppedImage();

private:
    // Temporary home for the whole run. Its path becomes HOME in initTestCase, and QTemporaryDir
    // removes it when the test object is destroyed.
    QTemporaryDir m_home;
    QString m_apps;
};

void TestMMComUtils::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Pointing HOME here and clearing the XDG variables makes every support, cache, trash and
    // documents path checked below resolve under the temporary folder.
    qputenv("HOME", m_home.path().toUtf8());
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CACHE_HOME");
    // A system that answers 10.16 for compatibility, before anything reads
    // the version: the first answer is kept for the whole run.
    platform::SystemInfoSnapshot info;
    info.major = 10;
    info.minor = 16;
    info.distribution = "Version 10.16 (Build 21A559)";
    // The snapshot's 10.16 is expected back as 12.0 in compatibilityVersionFromText, with the
    // distribution text rewritten to match.
    platform::SystemInfo::setForTesting(&info);
    m_apps = m_home.path() + "/Applications";
}

void TestMMComUtils::cleanupTestCase()
{
    // Both overrides are cleared, so later code reads the real system and no main bundle path.
    platform::SystemInfo::setForTesting(nullptr);
    platform::Bundle::setMainBundlePath(QString());
}

void TestMMComUtils::compatibilityVersionFromText()
{
    const MMOperatingSystemVersion version = MMComUtils::osVerison();
    // The faked 10.16 is reported as 12.0.0.
    QCOMPARE(version.majorVersion, 12);
    QCOMPARE(version.minorVersion, 0);
    QCOMPARE(version.patchVersion, 0);
    QCOMPARE(MMComUtils::systemVersion(), QString("Version 12.0 (Build 21A559)"));
    QCOMPARE(MMComUtils::systemVersionMajor(), 12);
    // Major 12 is shifted into the top 16 bits of the 64-bit value, with minor and patch zero
    // below it.
    QCOMPARE(MMComUtils::systemVersionUInt64(), quint64(12) << 48);
    // The name is an empty string, not a null one, as the next check requires.
    QCOMPARE(MMComUtils::systemName(), QString(""));
    QVERIFY(!MMComUtils::systemName().isNull());
    QVERIFY(!MMComUtils::isSIPEnabled());
    // The version text does not begin with a number.
    QCOMPARE(MMComUtils::statusBarHeight(), 0.0);
    QCOMPARE(MMComUtils::appFrame(), QRectF());

    // Cached: another system answer later changes nothing.
    platform::SystemInfoSnapshot other;
    other.major = 6;
    platform::SystemInfo::setForTesting(&other);
    QCOMPARE(MMComUtils::osVerison().majorVersion, 12);
}

void TestMMComUtils::comparesSystemVersions_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("bugfix");
    QTest::addColumn<bool>("less");
    // True means the running system, 12.0.0, is below the given version. The last row shows that
    // major decides first, so 11.9.9 is not above 12.0.0 despite its higher minor.
    QTest::newRow("higher major") << 13 << 0 << 0 << true;
    QTest::newRow("same") << 12 << 0 << 0 << false;
    QTest::newRow("higher patch") << 12 << 0 << 1 << true;
    QTest::newRow("higher minor") << 12 << 1 << 0 << true;
    QTest::newRow("lower major, higher minor") << 11 << 9 << 9 << false;
}

void TestMMComUtils::comparesSystemVersions()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, bugfix);
    QFETCH(bool, less);
    QCOMPARE(MMComUtils::isLessThanSystemVersion(major, minor, bugfix), less);
}

void TestMMComUtils::mainBundleInformation()
{
    const QString root = m_home.path() + "/Program";
    QVERIFY(writeFile(root + "/Info.plist",
                      plist("<dict><key>CFBundleVersion</key><string>2.1.0.14</string>"
                            "<key>CFBundleShortVersionString</key><string>2.1.0</string>"
                            "<key>CFBundleName</key><string>Orvantix Sonavex</string>"
                            "<key>CFBundleIdentifier</key><string>com.example.recorder</string>"
                            "<key>NSHumanReadableCopyright</key><string>(c) Example</string></dict>")));
    platform::Bundle::setMainBundlePath(root);
    QCOMPARE(MMComUtils::appVersionFloat(), 2.1014f);
    QCOMPARE(MMComUtils::appShortVersion(), QString("2.1.0"));
    QCOMPARE(MMComUtils::appCopyright(), QString("(c) Example"));
    QCOMPARE(MMComUtils::bundleIdentifier(), QString("com.example.recorder"));
    // No display name: the name stands in.
    QVERIFY(MMComUtils::bundleDisplayName().isNull());
    QCOMPARE(MMComUtils::appName(), QString("Orvantix Sonavex"));

    const QString support = MMComUtils::currentAppSupportDirectory();
    // The support folder is named after the bundle name, and the call creates it, as the isDir
    // check shows.
    QCOMPARE(support, m_home.path() + "/.local/share/Orvantix Sonavex");
    QVERIFY(QFileInfo(support).isDir());
    QCOMPARE(MMComUtils::currentAppCachesDirectory(), m_home.path() + "/.cache/Orvantix Sonavex");
    // The given path is taken relative to the data root, not to the application's own folder, and
    // its leading slash does not make it absolute. An empty path gives the root with no trailing
    // slash.
    QCOMPARE(MMComUtils::filePathForSupportDirectory("/a/b.xml"), m_home.path() + "/.local/share/a/b.xml");
    QCOMPARE(MMComUtils::filePathForCachesDirectory(""), m_home.path() + "/.cache");

    QVERIFY(writeFile(root + "/Info.plist", plist("<dict><key>CFBundleVersion</key><string>3</string></dict>")));
    QCOMPARE(MMComUtils::appVersionFloat(), 3.0f);
    // Unlike the system version, bundle information is re-read on each call. With the plist gone,
    // the version is 0 and the name and support folder are null.
    QVERIFY(QFile::remove(root + "/Info.plist"));
    QCOMPARE(MMComUtils::appVersionFloat(), 0.0f);
    QVERIFY(MMComUtils::appName().isNull());
    QVERIFY(MMComUtils::currentAppSupportDirectory().isNull());
}

void TestMMComUtils::applicationVersion_data()
{
    QTest::addColumn<QString>("version"); // null: no version entry; "-": no bundle information
    QTest::addColumn<QVector<int>>("expected");
    QTest::newRow("three parts") << "2.1.0" << QVector<int>{2, 1, 0};
    // -7 marks a field left untouched, so a version of two parts leaves bugfix as it was passed
    // in.
    QTest::newRow("two parts leave bugfix") << "3.2" << QVector<int>{3, 2, -7};
    QTest::newRow("four parts") << "1.2.3.4" << QVector<int>{1, 2, 3};
    // Each part is read by its leading digits, and a part with no leading digits gives 0.
    QTest::newRow("leading digits") << "4b.x.10" << QVector<int>{4, 0, 10};
    QTest::newRow("empty") << "" << QVector<int>{-7, -7, -7};
    QTest::newRow("missing") << QString() << QVector<int>{-7, -7, -7};
    QTest::newRow("no information") << "-" << QVector<int>{-7, -7, -7};
}

void TestMMComUtils::applicationVersion()
{
    QFETCH(QString, version);
    QFETCH(QVector<int>, expected);
    QTemporaryDir dir;
    const QString bundle = dir.path() + "/Aurivox.driver";
    // For "-" the bundle gets only an empty Contents folder, so no information file exists.
    if (version == "-")
        QVERIFY(QDir().mkpath(bundle + "/Contents"));
    else
        QVERIFY(!makeBundle(bundle, "com.example.driver", version).isEmpty());
    int major = -7;
    int minor = -7;
    int bugfix = -7;
    MMComUtils::applicationVersion(bundle, &major, &minor, &bugfix);
    QCOMPARE((QVector<int>{major, minor, bugfix}), expected);
    // Null output pointers must be accepted.
    MMComUtils::applicationVersion(bundle, nullptr, nullptr, nullptr);
    // A null bundle path leaves the outputs as they stand, so they still equal the expected values
    // from the first call.
    MMComUtils::applicationVersion(QString(), &major, &minor, &bugfix);
    QCOMPARE((QVector<int>{major, minor, bugfix}), expected);
}

void TestMMComUtils::applicationVersionString()
{
    QTemporaryDir dir;
    const QString bundle = makeBundle(dir.path() + "/Tool.app", "com.example.tool", "1.2.3");
    QCOMPARE(MMComUtils::applicationVersionString(bundle), QString("1.2.3"));
    QVERIFY(writeFile(bundle + "/Contents/version.plist",
                      plist("<dict><key>ProductBuildVersion</key><string>4A56</string></dict>")));
    // The build number from version.plist is appended in parentheses after the short version.
    QCOMPARE(MMComUtils::applicationVersionString(bundle), QString("1.2.3 (4A56)"));
    QVERIFY(MMComUtils::applicationVersionString(dir.path() + "/None.app").isNull());
}

void TestMMComUtils::existence()
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/file.txt";
    QVERIFY(writeFile(file, "x"));
    QVERIFY(MMComUtils::checkIsExistsFile(file));
    QVERIFY(!MMComUtils::checkIsExistsDir(file));
    // checkIsExistsFile is true for a folder too, while checkIsExistsDir accepts only folders.
    QVERIFY(MMComUtils::checkIsExistsFile(dir.path()));
    QVERIFY(MMComUtils::checkIsExistsDir(dir.path()));
    QVERIFY(!MMComUtils::checkIsExistsFile(dir.path() + "/none"));
    QVERIFY(!MMComUtils::checkIsExistsDir(dir.path() + "/none"));
    QVERIFY(!MMComUtils::checkIsExistsDir(QString()));
    QVERIFY(MMComUtils::isReadableFileAtPath(file));
    QVERIFY(MMComUtils::isWritableFileAtPath(file));
    QVERIFY(!MMComUtils::isReadableFileAtPath(dir.path() + "/none"));
}

void TestMMComUtils::copyMoveRenameDelete()
{
    QTemporaryDir dir;
    const QString a = dir.path() + "/a.txt";
    QVERIFY(writeFile(a, "alpha"));
    QVERIFY(writeFile(dir.path() + "/taken.txt", "taken"));
    QVERIFY(writeFile(dir.path() + "/tree/sub/x.txt", "x"));

    // renameFile takes a new name within the same folder. It fails when that name is taken or
    // climbs out of the folder, and in both cases the source stays in place.
    QVERIFY(!MMComUtils::renameFile(a, "taken.txt"));
    QVERIFY(QFile::exists(a));
    QVERIFY(!MMComUtils::renameFile(a, "../escape.txt"));
    QVERIFY(MMComUtils::renameFile(a, "b.txt"));
    QVERIFY(!QFile::exists(a));
    QVERIFY(QFile::exists(dir.path() + "/b.txt"));
    QVERIFY(!MMComUtils::renameFile(a, "c.txt"));

    // Folders are copied with their contents. Copying or moving onto an existing path fails
    // instead of overwriting it.
    QVERIFY(MMComUtils::copyItemAtPath(dir.path() + "/tree", dir.path() + "/copy"));
    QVERIFY(QFile::exists(dir.path() + "/copy/sub/x.txt"));
    QVERIFY(!MMComUtils::copyItemAtPath(dir.path() + "/b.txt", dir.path() + "/taken.txt"));
    QVERIFY(MMComUtils::moveItemAtPath(dir.path() + "/copy", dir.path() + "/moved"));
    QVERIFY(QFile::exists(dir.path() + "/moved/sub/x.txt"));
    QVERIFY(!MMComUtils::moveItemAtPath(dir.path() + "/b.txt", dir.path() + "/taken.txt"));

    // Deleting a link removes the link, never what it points to.
    QVERIFY(QFile::link(dir.path() + "/tree", dir.path() + "/link"));
    QVERIFY(MMComUtils::deleteFile(dir.path() + "/link"));
    QVERIFY(QFile::exists(dir.path() + "/tree/sub/x.txt"));
    // A real folder is removed with its contents, and deleting a path that is already gone fails.
    QVERIFY(MMComUtils::deleteFile(dir.path() + "/tree"));
    QVERIFY(!QFileInfo::exists(dir.path() + "/tree"));
    QVERIFY(!MMComUtils::deleteFile(dir.path() + "/tree"));

    QVERIFY(writeFile(m_home.path() + "/Documents/old.txt", "o"));
    // The name is resolved against the Documents folder of HOME.
    QVERIFY(MMComUtils::deleteDocumentFile("old.txt"));
    QVERIFY(!QFile::exists(m_home.path() + "/Documents/old.txt"));
}

void TestMMComUtils::moveToTrashNumbersTakenNames()
{
    QTemporaryDir dir;
    const QString trash = MMComUtils::userTrashDirectory();
    // The trash lives under the data root of the temporary HOME.
    QCOMPARE(trash, m_home.path() + "/.local/share/Trash/files");
    QVERIFY(writeFile(trash + "/a.txt", "old"));
    QVERIFY(writeFile(trash + "/1_a.txt", "older"));
    const QString a = dir.path() + "/a b/a.txt";
    QVERIFY(writeFile(a, "new"));
    // Because a.txt and 1_a.txt are already taken, the next free prefix number, 2, names the
    // trashed file.
    QVERIFY(MMComUtils::moveToTrash(a));
    QVERIFY(!QFile::exists(a));
    QFile trashed(trash + "/2_a.txt");
    QVERIFY(trashed.open(QIODevice::ReadOnly));
    QCOMPARE(trashed.readAll(), QByteArray("new"));
    // The desktop's trash record tells where it came from.
    QFile info(m_home.path() + "/.local/share/Trash/info/2_a.txt.trashinfo");
    QVERIFY(info.open(QIODevice::ReadOnly));
    const QString record = QString::fromUtf8(info.readAll());
    // The original path is percent-encoded with slashes kept, so the space in "a b" appears as
    // %20.
    QVERIFY(record.startsWith("[Trash Info]\nPath=" + QString::fromLatin1(QUrl::toPercentEncoding(a, "/")) + "\n"));
    QVERIFY(record.contains("\nDeletionDate="));
    // The source is gone, so a second move fails.
    QVERIFY(!MMComUtils::moveToTrash(a));
}

void TestMMComUtils::listsFolders()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QVERIFY(writeFile(root + "/one.txt", "12345"));
    QVERIFY(writeFile(root + "/.hidden", "123"));
    QVERIFY(writeFile(root + "/sub/two.txt", "12"));
    QVERIFY(writeFile(root + "/.hiddendir/three.txt", "1"));
    QStringList files = MMComUtils::filePathsOfDirectory(root);
    files.sort();
    // Only regular files are listed, found recursively. Hidden files and files inside hidden
    // folders are left out.
    QCOMPARE(files, (QStringList{root + "/one.txt", root + "/sub/two.txt"}));
    // The 7 is one.txt's 5 bytes plus two.txt's 2. The 3 and 1 bytes under hidden names are not
    // counted.
    QCOMPARE(MMComUtils::fileSize(root, true), 7u);
    QCOMPARE(MMComUtils::fileSize(root + "/one.txt", false), 5u);
    QCOMPARE(MMComUtils::fileSize(root + "/none", false), 0u);
    QVERIFY(MMComUtils::filePathsOfDirectory(QString()).isEmpty());

    // The one-argument form returns the names of every entry, hidden ones included, in name order.
    QCOMPARE(MMComUtils::contentsOfDirectoryAtPath(root), (QStringList{".hidden", ".hiddendir", "one.txt", "sub"}));
    // With true, entries come back as file URLs and hidden names are skipped. With false, all four
    // entries come back.
    QCOMPARE(MMComUtils::contentsOfDirectoryAtPath(root, true),
             (QList<QUrl>{QUrl::fromLocalFile(root + "/one.txt"), QUrl::fromLocalFile(root + "/sub")}));
    QCOMPARE(MMComUtils::contentsOfDirectoryAtPath(root, false).size(), 4);
    QVERIFY(MMComUtils::contentsOfDirectoryAtPath(QString(), false).isEmpty());
    QVERIFY(MMComUtils::contentsOfDirectoryAtPath(root + "/none").isEmpty());

    const QVariantMap properties = MMComUtils::fileProperty(root + "/one.txt");
    QCOMPARE(properties.value("NSFileSize").toULongLong(), 5u);
    QCOMPARE(properties.value("NSFileType").toString(), QString("NSFileTypeRegular"));
    // File types are reported with NSFileType names, one for regular files and one for
    // directories.
    QCOMPARE(MMComUtils::fileProperty(root + "/sub").value("NSFileType").toString(), QString("NSFileTypeDirectory"));
    QVERIFY(MMComUtils::fileProperty(root + "/none").isEmpty());
}

void TestMMComUtils::createsFilesAndFolders()
{
    QTemporaryDir dir;
    const QString nested = dir.path() + "/a/b/c";
    QVERIFY(MMComUtils::createDirectoryAtPath(nested));
    // Creating a folder that already exists succeeds, and missing parents are made on the way.
    QVERIFY(MMComUtils::createDirectoryAtPath(nested));
    const QString file = nested + "/f.bin";
    const QDateTime stamp(QDate(2020, 5, 6), QTime(7, 8, 9), Qt::UTC);
    // The attributes are applied to the written file: both the 0640 permissions and the
    // modification time are checked below.
    QVERIFY(MMComUtils::creatFile(file, "data", {{"NSFilePosixPermissions", 0640}, {"NSFileModificationDate", stamp}}));
    QCOMPARE(MMComUtils::fileProperty(file).value("NSFilePosixPermissions").toUInt(), 0640u);
    QCOMPARE(QFileInfo(file).lastModified().toUTC(), stamp);
    QVERIFY(!MMComUtils::createDirectoryAtPath(file));
    // Unlike createDirectoryAtPath, creatFile makes no missing parent folder.
    QVERIFY(!MMComUtils::creatFile(dir.path() + "/missing/f", "x", {}));
}

void TestMMComUtils::administratorOperations()
{
    // The tools run directly here; as root they do what an administrator
    // would, including giving the copy to the super-user.
    if (geteuid() != 0)
        QSKIP("giving files to the super-user needs root");
    // Never means no elevation prompt is shown. Automatic is put back at the end.
    platform::PrivilegedTask::setElevation(platform::PrivilegedTask::Elevation::Never);
    QTemporaryDir dir;
    const QString source = dir.path() + "/carried package";
    // The destination name starts with a dash and the source name holds a space, yet the copy must
    // still land at exactly these paths.
    const QString destination = dir.path() + "/-installed package";
    QVERIFY(writeFile(source + "/Contents/Info.plist", "new"));
    QVERIFY(writeFile(destination + "/stale.txt", "stale"));
    // With the administrator flag, the copy replaces the destination as a whole, so stale.txt
    // goes. The result belongs to user ID 0.
    QVERIFY(MMComUtils::copyItemAtPath(source, destination, true));
    QVERIFY(QFile::exists(destination + "/Contents/Info.plist"));
    QVERIFY(!QFile::exists(destination + "/stale.txt"));
    QCOMPARE(MMComUtils::fileProperty(destination).value("NSFileOwnerAccountID").toUInt(), 0u);
    QVERIFY(!MMComUtils::copyItemAtPath(dir.path() + "/none", destination, true));

    // The call makes two moves: the installed package goes to old and the source goes to second,
    // and both results are checked to exist.
    QVERIFY(MMComUtils::AuthorizationExecuteMoveItemAtPath(destination, dir.path() + "/old", source,
                                                           dir.path() + "/second"));
    QVERIFY(QFile::exists(dir.path() + "/old/Contents/Info.plist"));
    QVERIFY(QFile::exists(dir.path() + "/second/Contents/Info.plist"));
    // Without an authorization, removing the root-owned folder fails. Inside AuthorizationExecute
    // the same call succeeds.
    QVERIFY(!MMComUtils::removeItemAtPath(dir.path() + "/old", nullptr));
    QVERIFY(MMComUtils::AuthorizationExecute(
        [&](MMAuthorization* authorization) { return MMComUtils::removeItemAtPath(dir.path() + "/old", authorization); }));
    QVERIFY(!QFileInfo::exists(dir.path() + "/old"));
    platform::PrivilegedTask::setElevation(platform::PrivilegedTask::Elevation::Automatic);
}

void TestMMComUtils::sha1_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");
    QTest::newRow("empty") << "" << "da39a3ee5e6b4b0d3255bfef95601890afd80709";
    QTest::newRow("abc") << "abc" << "a9993e364706816aba3e25717850c26c9cd0d89d";
    // This text is 56 bytes long. With SHA-1's padding and length field it needs two 64-byte
    // blocks.
    QTest::newRow("two blocks") << "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"
                                << "84983e441c3bd26ebaae4aa1f95129e5e54670f1";
    // é is hashed as its two UTF-8 bytes, and digests are compared as lowercase hex.
    QTest::newRow("utf-8") << QString::fromUtf8("\xC3\xA9") << "bf15be717ac1b080b4f1c456692825891ff5073d";
}

void TestMMComUtils::sha1()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);
    QCOMPARE(MMComUtils::sha1(text), digest);
}

void TestMMComUtils::percentEscapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Every reserved mark is escaped with uppercase hex digits, the percent sign included.
    QTest::newRow("reserved marks") << "!*'();:@&=+$,/?%#[]"
                                    << "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D";
    QTest::newRow("never legal") << "a b\"<>\\^`{|}" << "a%20b%22%3C%3E%5C%5E%60%7B%7C%7D";
    QTest::newRow("unreserved stay") << "Az09-._~" << "Az09-._~";
    QTest::newRow("utf-8") << QString::fromUtf8("\xC3\xA9") << "%C3%A9";
}

void TestMMComUtils::percentEscapes()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(MMComUtils::encStringByAddingPercentEscapes(text), expected);
}

void TestMMComUtils::replacesMatches_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    // Matching ignores case and replaces every match, not just the first.
    QTest::newRow("case-insensitive, every match") << "ab" << "xAByabz" << "-" << "x-y-z";
    // $1 and $2 insert groups and $0 the whole match, while a backslash makes a dollar literal.
    QTest::newRow("groups") << "(\\w+)@(\\w+)" << "me@host you@there" << "$2.$1" << "host.me there.you";
    QTest::newRow("whole match") << "\\d+" << "a12b3" << "<$0>" << "a<12>b<3>";
    QTest::newRow("escaped dollar") << "x" << "axb" << "\\$1" << "a$1b";
    // An invalid or null pattern returns the text unchanged instead of failing.
    QTest::newRow("bad pattern") << "(" << "unchanged" << "z" << "unchanged";
    QTest::newRow("null pattern") << QString() << "unchanged" << "z" << "unchanged";
    QTest::newRow("no match") << "q" << "abc" << "z" << "abc";
}

void TestMMComUtils::replacesMatches()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QCOMPARE(MMComUtils::stringByReplacingWithMatches(pattern, text, replacement), expected);
}

void TestMMComUtils::trimsNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("trimmed");
    // Name trimming drops outer blanks, colons, slashes and leading dots. Whitespace trimming only
    // cuts blank characters at the two ends.
    QTest::newRow("marks and dots") << " \t..a:b/c.txt \t" << "abc.txt" << "..a:b/c.txt";
    QTest::newRow("inner blanks stay") << "a b" << "a b" << "a b";
    // Newlines survive name trimming but not whitespace trimming.
    QTest::newRow("newline is no blank for names") << "\nx\n" << "\nx\n" << "x";
    // The colon is removed first, so the dot then leads the name and is removed as well.
    QTest::newRow("dot after colon") << ":.x" << "x" << ":.x";
    QTest::newRow("empty") << "" << "" << "";
}

void TestMMComUtils::trimsNames()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, trimmed);
    QCOMPARE(MMComUtils::fileNameByTrimmingSpecialCharacters(text), name);
    QCOMPARE(MMComUtils::stringByTrimmingWhitespace(text), trimmed);
}

void TestMMComUtils::safeDictionary()
{
    QVariantMap inner{{"n", QVariant()}, {"k", 3}};
    QVariantMap map{{"a", QVariant()}, {"b", "text"}, {"c", inner}, {"d", QVariant::fromValue(nullptr)},
                    {"e", QVariantList{QVariant()}}};
    // The map is changed in place: invalid values and null pointers become empty strings, inside
    // nested maps as well.
    MMComUtils::safeDictionart(map);
    QCOMPARE(map.value("a"), QVariant(QString("")));
    QCOMPARE(map.value("b"), QVariant(QString("text")));
    QCOMPARE(map.value("c").toMap().value("n"), QVariant(QString("")));
    QCOMPARE(map.value("c").toMap().value("k"), QVariant(3));
    QCOMPARE(map.value("d"), QVariant(QString("")));
    // Only dictionaries are descended into.
    QVERIFY(!map.value("e").toList().first().isValid());
}

void TestMMComUtils::formatsDiskSizes_data()
{
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << quint64(0) << "0.0 KB";
    // Units step by 1000, not 1024. The 999999 bytes stay in KB and round to 1000.0 instead of
    // moving up to MB.
    QTest::newRow("just below a megabyte") << quint64(999999) << "1000.0 KB";
    QTest::newRow("megabyte") << quint64(1000000) << "1.0 MB";
    QTest::newRow("gigabyte") << quint64(2500000000) << "2.5 GB";
    QTest::newRow("terabyte") << quint64(1000000000000) << "1.0 TB";
    QTest::newRow("bytes") << quint64(1500) << "1.5 KB";
}

void TestMMComUtils::formatsDiskSizes()
{
    QFETCH(quint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(MMComUtils::formatDiskSize(bytes), text);
}

void TestMMComUtils::fitsAndFillsSizes_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QSizeF>("bounds");
    QTest::addColumn<QSizeF>("fit");
    QTest::addColumn<QSizeF>("fill");
    // Both sizes scale by the smaller of the two bound ratios, keeping the aspect ratio, but fit
    // never scales up while fill does. For 100x50 in 200x200 the ratios are 2 and 4, so fill
    // doubles it to 200x100 while fit stays at 100x50.
    QTest::newRow("smaller stays") << QSizeF(100, 50) << QSizeF(200, 200) << QSizeF(100, 50) << QSizeF(200, 100);
    QTest::newRow("wide") << QSizeF(400, 100) << QSizeF(200, 200) << QSizeF(200, 50) << QSizeF(200, 50);
    QTest::newRow("tall") << QSizeF(100, 400) << QSizeF(200, 200) << QSizeF(50, 200) << QSizeF(50, 200);
    // The ratios are 1 and 3, so with the width already matching, both keep 200x100.
    QTest::newRow("equal width scales") << QSizeF(200, 100) << QSizeF(200, 300) << QSizeF(200, 100) << QSizeF(200, 100);
}

void TestMMComUtils::fitsAndFillsSizes()
{
    QFETCH(QSizeF, size);
    QFETCH(QSizeF, bounds);
    QFETCH(QSizeF, fit);
    QFETCH(QSizeF, fill);
    QCOMPARE(MMComUtils::fitSize(size, bounds), fit);
    QCOMPARE(MMComUtils::fillSize(size, bounds), fill);
}

void TestMMComUtils::croppedImage()
{
    QImage image(400, 100, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QImage cropped = MMComUtils::croppedImage(image, QSizeF(200, 200));
    // 400x100 into 200x200 gives the same 200x50 as the fit size, with the image format and colour
    // kept.
    QCOMPARE(cropped.size(), QSize(200, 50));
    QCOMPARE(cropped.format(), QImage::Format_RGB32);
    QCOMPARE(cropped.pixelColor(100, 25), QColor(Qt::green));
    // A null image or zero bounds give a null image.
    QVERIFY(MMComUtils::croppedImage(QImage(), QSizeF(10, 10)).isNull());
    QVERIFY(MMComUtils::croppedImage(image, QSizeF(0, 0)).isNull());
    // The font helper must name a family and keep the requested point size.
    QVERIFY(!MMComUtils::defaultFontWithSize(13).family().isEmpty());
    QCOMPARE(MMComUtils::defaultFontWithSize(13).pointSize(), 13);
}

QTEST_MAIN(TestMMComUtils)
#include "tst_MMComUtils.moc"
