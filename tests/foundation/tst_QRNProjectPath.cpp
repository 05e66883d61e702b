/*
 * Tests the project path helpers and the shared project configuration. initTestCase points HOME at
 * a temporary folder and clears the XDG variables, so the per-user data, cache, documents and
 * config folders resolve, and are created, below it. init sets the company, project and short
 * names before each test, and cleanup releases the configuration and resets the static options
 * (fixed name, short-name use, common prefix) so that no test sees another's settings. The tests
 * cover separator normalising, the folders around the binary, folder naming, the owner-only cache
 * folder and what it refuses, and reading the documents folder from the desktop's folder list.
 */
#include "foundation/paths/QProjectConfig.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/paths/QVeAnyUtiliy.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// The per-user folders are made for real under a temporary home folder.
class tst_QRNProjectPath : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formatPath_data();
    void formatPath();
    void bundleFolders();
    void perUserFolders();
    void nameVersionAndFixedName();
    void tempFolderIsPrivate();
    void tempFolderRefusesForeignFolders_data();
    void tempFolderRefusesForeignFolders();
    void uncreatableFolderGivesLocation();
    void documentsFromUserFolderList_data();
    void documentsFromUserFolderList();
    void projectConfigDefaults();

private:
    // Joins the temporary home with a suffix that starts with '/', e.g. home("/.cache").
    QString home(const QString& sub) const { return m_home.path() + sub; }
    QTemporaryDir m_home;
};

void tst_QRNProjectPath::initTestCase()
{
    QVERIFY(m_home.isValid());
    // This must happen before any path call. With the XDG variables cleared, the standard
    // fallbacks under HOME apply: .local/share, .cache and .config.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    for (const char* var : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"})
        qunsetenv(var);
}

void tst_QRNProjectPath::init()
{
    QProjectConfig* config = QProjectConfig::getProjectConfig();
    config->setCompanyName("Orvantix");
    config->setProjectName("Orvantix Sonavex");
    config->setProjectShortName("Sonavex");
}

void tst_QRNProjectPath::cleanup()
{
    // Releasing the singleton lets the next getProjectConfig build a fresh one, so a value such as
    // a version name set in one test does not reach the next.
    QProjectConfig::releaseProjectConfig();
    QRNProjectPath::setFixProjectName(QString());
    QRNProjectPath::setUseProjectShortName(false);
    QRNProjectPath::setCommonPathPrefix(QString());
}

void tst_QRNProjectPath::formatPath_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("backslashes") << "a\\b\\c" << "a/b/c";
    // Backslashes become slashes before pairs are collapsed, so two backslashes end as one slash.
    QTest::newRow("two backslashes") << "a\\\\b" << "a/b";
    // Pairs are collapsed in one left-to-right pass, not repeatedly. Three slashes give one pair
    // plus a leftover, a//b, and four slashes give two pairs, also a//b.
    QTest::newRow("three slashes") << "a///b" << "a//b";
    QTest::newRow("four slashes") << "a////b" << "a//b";
    QTest::newRow("doubled inside") << "/x//y/z" << "/x/y/z";
    QTest::newRow("trailing") << "/x/y/" << "/x/y/";
    QTest::newRow("mixed") << "C:\\dir//sub\\" << "C:/dir/sub/";
    QTest::newRow("empty") << "" << "";
}

void tst_QRNProjectPath::formatPath()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    // formatPath rewrites its argument in place, which is why in itself is compared.
    QRNProjectPath::formatPath(in);
    QCOMPARE(in, out);
}

void tst_QRNProjectPath::bundleFolders()
{
    // The expected root is the folder one level above the binary's folder.
    QDir above(QCoreApplication::applicationDirPath());
    QVERIFY(above.cdUp());
    const QString contents = above.absolutePath();
    QCOMPARE(QRNProjectPath::getApplicationDirPath(), contents + "/");
    // An empty name gives Resources with no trailing slash, and a name with or without a leading
    // slash gets exactly one separator.
    QCOMPARE(QRNProjectPath::getResourcePath(QString()), contents + "/Resources");
    QCOMPARE(QRNProjectPath::getResourcePath("/image/ID3/btn_empty.png"), contents + "/Resources/image/ID3/btn_empty.png");
    QCOMPARE(QRNProjectPath::getResourcePath("Language/Language.xml"), contents + "/Resources/Language/Language.xml");
    // The widget layer's copy keeps the doubled separator of its own rule.
    QCOMPARE(QVeAnyUtiliy::getResourcePath(), contents + "//Resources");
}

void tst_QRNProjectPath::perUserFolders()
{
    // With empty arguments, the configured project name from init is used, and the call also
    // creates the folder.
    const QString data = QRNProjectPath::getAppDataPath(QString(), QString());
    QCOMPARE(data, home("/.local/share/Orvantix Sonavex"));
    QVERIFY(QFileInfo(data).isDir());
    QCOMPARE(QRNProjectPath::getDocumentPath(QString(), QString()), home("/Documents/Orvantix Sonavex"));
    QVERIFY(QFileInfo(home("/Documents/Orvantix Sonavex")).isDir());
    QCOMPARE(QRNProjectPath::getTempSavePath(QString(), QString()), home("/.cache/Orvantix Sonavex"));
    // Given the company and project names explicitly, the log folder equals the data folder.
    QCOMPARE(QRNProjectPath::getLogFilePath("Orvantix", "Orvantix Sonavex"), data);

    // A folder deleted while the program runs comes back on the next call.
    QVERIFY(QDir(data).removeRecursively());
    QCOMPARE(QRNProjectPath::getAppDataPath(QString(), QString()), data);
    QVERIFY(QFileInfo(data).isDir());
}

void tst_QRNProjectPath::nameVersionAndFixedName()
{
    // The two arguments are joined with a space: Tool and 2.0 give Tool 2.0.
    QCOMPARE(QRNProjectPath::getDocumentPath("Tool", "2.0"), home("/Documents/Tool 2.0"));
    QProjectConfig::getProjectConfig()->setProjectVersionName("1.1");
    // A configured version name is appended to the project name after a space.
    QCOMPARE(QRNProjectPath::getDocumentPath(QString(), QString()), home("/Documents/Orvantix Sonavex 1.1"));
    // Cleared so the version does not show up in the fixed-name checks below.
    QProjectConfig::getProjectConfig()->setProjectVersionName(QString());
    QRNProjectPath::setFixProjectName("Fixed");
    QCOMPARE(QRNProjectPath::getAppDataPath(QString(), QString()), home("/.local/share/Fixed"));
    // The fixed name replaces the configured one, but a non-empty first argument still wins over
    // it.
    QCOMPARE(QRNProjectPath::getAppDataPath("Given", QString()), home("/.local/share/Given"));
    QRNProjectPath::setFixProjectName(QString());
    QRNProjectPath::setUseProjectShortName(true);
    QCOMPARE(QRNProjectPath::getAppDataPath(QString(), QString()), home("/.local/share/Sonavex"));
    QRNProjectPath::setCommonPathPrefix("Common");
    // The common prefix becomes a folder above the short name.
    QCOMPARE(QRNProjectPath::getAppDataPath(QString(), QString()), home("/.local/share/Common/Sonavex"));
}

void tst_QRNProjectPath::tempFolderIsPrivate()
{
    const QString temp = QRNProjectPath::getTempSavePath(QString(), QString());
    QCOMPARE(temp, home("/.cache/Orvantix Sonavex"));
    // The cache folder under HOME is used, not a folder in the shared system temp folder.
    QVERIFY(temp != QDir::tempPath() + "/Orvantix Sonavex");
    struct stat info;
    // lstat reports a link as itself rather than following it; mode 0700 gives the owner read,
    // write and enter, and group and others nothing.
    QCOMPARE(::lstat(QFile::encodeName(temp).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), 0700);

    // An existing folder of ours that others may read is closed.
    QVERIFY(QFile::setPermissions(temp, QFileDevice::Permissions(0x7755)));
    // The second call finds the folder already there and sets its mode back to 0700 instead of
    // failing or choosing another folder.
    QCOMPARE(QRNProjectPath::getTempSavePath(QString(), QString()), temp);
    QCOMPARE(::lstat(QFile::encodeName(temp).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), 0700);
}

void tst_QRNProjectPath::tempFolderRefusesForeignFolders_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("symbolic link") << "link";
    QTest::newRow("file") << "file";
    QTest::newRow("other owner") << "owner";
}

void tst_QRNProjectPath::tempFolderRefusesForeignFolders()
{
    QFETCH(QString, kind);
    // A distinct fixed name per row gives each row its own planted entry under .cache.
    QRNProjectPath::setFixProjectName("Planted " + kind);
    const QString planted = home("/.cache/Planted " + kind);
    // victim/Capture must still exist afterwards, showing that nothing was removed through the
    // planted entry.
    const QString victim = home("/victim");
    QVERIFY(QDir().mkpath(victim + "/Capture"));
    QVERIFY(QDir().mkpath(home("/.cache")));
    if (kind == "link") {
        QVERIFY(QFile::link(victim, planted));
    } else if (kind == "file") {
        QFile f(planted);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else {
        if (::geteuid() != 0)
            QSKIP("only the superuser can hand a folder to another user");
        QVERIFY(QDir().mkdir(planted));
        // Gives the folder to another uid and gid, so its owner is not the running user.
        QCOMPARE(::chown(QFile::encodeName(planted).constData(), 65534, 65534), 0);
    }
    const QString temp = QRNProjectPath::getTempSavePath(QString(), QString());
    // In every row the helper rejects the planted entry and returns the parent .cache folder.
    QCOMPARE(temp, home("/.cache"));
    QVERIFY(QFileInfo(victim + "/Capture").isDir());
}

void tst_QRNProjectPath::uncreatableFolderGivesLocation()
{
    // Documents is replaced by a plain file, so no folder can be made below it.
    QVERIFY(QDir(home("/Documents")).removeRecursively());
    QFile blocker(home("/Documents"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QRNProjectPath::setCommonPathPrefix("a//b");
    // The composed path, with the prefix's doubled separator kept, is still returned although the
    // folder could not be made.
    QCOMPARE(QRNProjectPath::getDocumentPath(QString(), QString()), home("/Documents/a//b"));
    QVERIFY(blocker.remove());
}

void tst_QRNProjectPath::documentsFromUserFolderList_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("documents");
    // Each row's line follows a desktop entry in user-dirs.dirs. The expected folder is relative
    // to the temporary home: cut-short, relative and empty values all fall back to Documents.
    QTest::newRow("cut short") << QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/Documen") << "/Documents";
    QTest::newRow("relative") << QByteArray("XDG_DOCUMENTS_DIR=\"Papers\"") << "/Documents";
    QTest::newRow("empty") << QByteArray("XDG_DOCUMENTS_DIR=\"\"") << "/Documents";
    // $HOME is expanded to the temporary home.
    QTest::newRow("in the home folder") << QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"") << "/Papers";
}

// The desktop's list of the user's folders names the documents folder; one that is no absolute
// folder is none, and the documents go to ~/Documents, not below the working folder.
void tst_QRNProjectPath::documentsFromUserFolderList()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, documents);
    QVERIFY(QDir().mkpath(home("/.config")));
    QFile list(home("/.config/user-dirs.dirs"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" + line);
    list.close();
    // A fresh, empty working folder is made current so that a relative documents path would show
    // up inside it.
    const QString working = home("/working");
    QVERIFY(QDir(working).removeRecursively() || !QFileInfo::exists(working));
    QVERIFY(QDir().mkpath(working));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(working));

    const QString folder = QRNProjectPath::getDocumentPath(QString(), QString());

    // Restored before any check that can return early, so later tests keep the original working
    // folder.
    QDir::setCurrent(before);
    QVERIFY(list.remove());
    QCOMPARE(folder, home(documents + "/Orvantix Sonavex"));
    QVERIFY(QFileInfo(folder).isDir());
    // Nothing, hidden entries included, may have been created in the working folder.
    QCOMPARE(QDir(working).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void tst_QRNProjectPath::projectConfigDefaults()
{
    // Released first so the checks see a freshly built object, not the names set by init.
    QProjectConfig::releaseProjectConfig();
    QProjectConfig* config = QProjectConfig::getProjectConfig();
    QVERIFY(config->companyName().isEmpty());
    QVERIFY(config->projectName().isEmpty());
    QVERIFY(config->projectShortName().isEmpty());
    QVERIFY(config->projectVersionName().isEmpty());
    QCOMPARE(config->getTransparentMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(config->dlgTop(), 22);
    QCOMPARE(config->dlgBottom(), 50);
    // The one-argument form sets all four margins to the same value.
    config->setTransparentMargins(9);
    QCOMPARE(config->getTransparentMargins(), QMargins(9, 9, 9, 9));
    config->setTransparentMargins(1, 2, 3, 4);
    QCOMPARE(config->getTransparentMargins(), QMargins(1, 2, 3, 4));
    config->setDlgTopAndBottom(30, 60);
    QCOMPARE(config->dlgTop(), 30);
    QCOMPARE(config->dlgBottom(), 60);
    // Repeated calls return the same object until it is released.
    QCOMPARE(QProjectConfig::getProjectConfig(), config);
}

QTEST_GUILESS_MAIN(tst_QRNProjectPath)
#include "tst_QRNProjectPath.moc"
