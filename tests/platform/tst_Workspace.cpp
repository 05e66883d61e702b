/*
 * Tests platform::Workspace on Linux against fixtures made in temporary folders: bundle folders
 * from fixtures::makeBundle and XDG desktop entries from makeDesktopFixture. The cases cover
 * finding applications by identifier and by bundle name, launching and terminating them, the
 * descriptors a launched program inherits, icon lookup, desktop-entry listing and the parsing of
 * Exec command lines. Launch cases watch /proc for the child's executable and state, waiting up to
 * 30 s each time. The search folders and the XDG_DATA_HOME and XDG_DATA_DIRS variables are
 * process-wide and stay set for later slots once a slot sets them.
 */
#include "platform/workspace/Workspace.h"

#include "common/PlatformFixtures.h"
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using fixtures::makeBundle;
using fixtures::writeFile;
using platform::Workspace;

namespace {
// 'Z' for a process that ended but was not yet collected, 0 once it is gone.
char processState(qint64 pid)
{
    // Lets a child that was signalled but not yet reaped count as ended, just like one already
    // gone.
    return fixtures::procState(QString("/proc/%1/stat").arg(pid));
}
} // namespace

class TestWorkspace : public QObject {
    Q_OBJECT
private slots:
    void locatesBundlesByIdentifier();
    void opensAndTerminatesABundle();
    void launchedProgramInheritsNoDescriptor();
    void terminatesOnlyTheLaunchedProcess();
    void revealRefusesMissingFolders();
    void findsApplicationsByBundleName();
    void readsBundleIcons_data();
    void readsBundleIcons();
    void listsDesktopApplications();
    void opensAndTerminatesADesktopApplication();
    void desktopCommandLines_data();
    void desktopCommandLines();

private:
    // An XDG data folder of three entries: one the menus do not show, one with an icon of the
    // theme, one (in a vendor folder) with an icon file.
    void makeDesktopFixture(const QString& root);
};

// Draws one red 16 x 16 picture twice, once into the hicolor theme and once as a loose file. It
// writes an index.theme listing 16x16/apps as a fixed-size folder so a theme lookup can find the
// first copy, then writes three entries. Last, it points the XDG variables at this root, so only
// these entries are seen.
void TestWorkspace::makeDesktopFixture(const QString& root)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // QImage::save does not create folders, so the theme path is made first.
    QVERIFY(QDir().mkpath(root + "/icons/hicolor/16x16/apps"));
    QVERIFY(image.save(root + "/icons/hicolor/16x16/apps/themed-player.png"));
    QVERIFY(image.save(root + "/file-player.png"));
    QVERIFY(writeFile(root + "/icons/hicolor/index.theme",
                      "[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps\n\n[16x16/apps]\nSize=16\nType=Fixed\n"));
    QVERIFY(writeFile(root + "/applications/org.example.Hidden.desktop",
                      "[Desktop Entry]\nType=Application\nName=Hidden Helper\nExec=true\nNoDisplay=true\n"));
    QVERIFY(writeFile(root + "/applications/org.example.Themed.desktop",
                      "# a player\n[Desktop Entry]\nType=Application\nName=Themed Player\nName[de]=Spieler\n"
                      "Icon=themed-player\nExec=sleep 30 %U\n\n[Desktop Action New]\nName=Other\n"));
    QVERIFY(writeFile(root + "/applications/vendor/file-player.desktop",
                      "[Desktop Entry]\nType=Application\nName=File\\sPlayer\nIcon=" + root.toUtf8()
                          + "/file-player.png\nExec=\"/bin/sleep\" 30\n"));
    // XDG_DATA_HOME points at a folder with no entries yet; listsDesktopApplications later writes
    // one there to hide an installed entry.
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/home-data"));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root));
}

void TestWorkspace::locatesBundlesByIdentifier()
{
    QTemporaryDir dir;
    QVERIFY(!makeBundle(dir.path() + "/apps/Player.app", "com.example.player", "1").isEmpty());
    QVERIFY(!makeBundle(dir.path() + "/apps/Suite/Editor.app", "com.example.editor", "1").isEmpty());
    QVERIFY(!makeBundle(dir.path() + "/apps/a/b/Deep.app", "com.example.deep", "1").isEmpty());
    // The first folder does not exist and must be skipped without ending the search.
    Workspace::setApplicationFolders({dir.path() + "/none", dir.path() + "/apps"});
    QCOMPARE(Workspace::locateApplication("com.example.player"), dir.path() + "/apps/Player.app");
    QCOMPARE(Workspace::locateApplication("com.example.editor"), dir.path() + "/apps/Suite/Editor.app");
    // Deep.app lies two folders below the search folder, one level deeper than Editor.app, and is
    // expected not to be found.
    QCOMPARE(Workspace::locateApplication("com.example.deep"), QString());
    // Identifiers compare with letter case, unlike the bundle names in
    // findsApplicationsByBundleName.
    QCOMPARE(Workspace::locateApplication("com.example.PLAYER"), QString());
    QCOMPARE(Workspace::locateApplication(QString()), QString());
    QCOMPARE(Workspace::bundleIdentifierOfExecutable(dir.path() + "/apps/Player.app/Contents/MacOS/player"),
             QString("com.example.player"));
    // Only a program under Contents/MacOS maps back to its bundle's identifier.
    QCOMPARE(Workspace::bundleIdentifierOfExecutable(dir.path() + "/apps/Player.app/player"), QString());
}

void TestWorkspace::opensAndTerminatesABundle()
{
    QTemporaryDir dir;
    // A real program inside the bundle, so the kernel names it as the
    // process's executable.
    const QString bundle = makeBundle(dir.path() + "/Sleeper.app", "com.example.sleeper", "1", "sleeper");
    QVERIFY(QDir().mkpath(bundle + "/Contents/MacOS"));
    QVERIFY(QFile::copy("/bin/sleep", bundle + "/Contents/MacOS/sleeper"));
    qint64 pid = 0;
    // The "30" argument keeps the copied sleep running long enough to be found and terminated.
    QVERIFY(Workspace::openApplication(bundle, {"30"}, &pid));
    QVERIFY(pid > 0);
    // A loaded machine can take seconds to start a program.
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(QString("/proc/%1/exe").arg(pid)).symLinkTarget(),
                              bundle + "/Contents/MacOS/sleeper", 30000);
    // The return value counts the processes terminated, so an identifier with no running process
    // gives 0.
    QCOMPARE(Workspace::terminateApplications("com.example.other"), 0);
    QCOMPARE(Workspace::terminateApplications("com.example.sleeper"), 1);
    // After the signal, the child is either gone or a zombie not yet reaped, and both count as
    // ended.
    QTRY_VERIFY_WITH_TIMEOUT(processState(pid) == 0 || processState(pid) == 'Z', 30000);

    QVERIFY(!Workspace::openApplication(dir.path() + "/Missing.app"));
    const QString noProgram = makeBundle(dir.path() + "/NoProgram.app", "com.example.none", "1");
    // A bundle made without the program argument has nothing to start, so opening it must fail.
    QVERIFY(!Workspace::openApplication(noProgram));
}

void TestWorkspace::launchedProgramInheritsNoDescriptor()
{
    QTemporaryDir dir;
    // Descriptors made without close-on-exec, as a library of the process might make them.
    const QString marker = dir.path() + "/marker";
    const int file = ::open(QFile::encodeName(marker).constData(), O_RDWR | O_CREAT, 0600);
    QVERIFY(file >= 0);
    int pair[2];
    QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0);
    // The guard closes all three descriptors on every return, including the early return of a
    // failed QVERIFY.
    auto closeAll = qScopeGuard([&] {
        ::close(file);
        ::close(pair[0]);
        ::close(pair[1]);
    });
    struct stat socketInfo;
    // The socket's inode is what /proc shows for a descriptor of it, as socket:[inode], so the
    // listing can be searched for it.
    QVERIFY(::fstat(pair[0], &socketInfo) == 0);

    const QString bundle = makeBundle(dir.path() + "/Lister.app", "com.example.lister", "1", "lister");
    // The script lists its own open descriptors into a .part file and then renames it, so the
    // listing appears only once it is complete and waiting for it to exist is enough.
    QVERIFY(writeFile(bundle + "/Contents/MacOS/lister", "#!/bin/sh\nls -l /proc/$$/fd > \"$1.part\"\nmv \"$1.part\" \"$1\"\n"));
    // A shell script needs read as well as execute permission, because its interpreter reads it.
    QVERIFY(QFile::setPermissions(bundle + "/Contents/MacOS/lister", QFile::ReadOwner | QFile::ExeOwner));
    const QString listing = dir.path() + "/listing";
    qint64 pid = 0;
    // The listing path reaches the script as $1.
    QVERIFY(Workspace::openApplication(bundle, {listing}, &pid));
    QVERIFY(pid > 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(listing), 30000);
    QFile list(listing);
    QVERIFY(list.open(QIODevice::ReadOnly));
    const QByteArray text = list.readAll();
    QVERIFY2(!text.contains(QFile::encodeName(marker)), text.constData());
    QVERIFY2(!text.contains("socket:[" + QByteArray::number(qulonglong(socketInfo.st_ino)) + "]"), text.constData());

    // A program that cannot start is reported, not taken for started.
    const QString broken = makeBundle(dir.path() + "/Broken.app", "com.example.broken", "1", "broken");
    // The shebang names an interpreter that does not exist, so the program fails to start and
    // openApplication must return false.
    QVERIFY(writeFile(broken + "/Contents/MacOS/broken", "#!/nonexistent/interpreter\n"));
    QVERIFY(QFile::setPermissions(broken + "/Contents/MacOS/broken", QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(!Workspace::openApplication(broken));
}

void TestWorkspace::terminatesOnlyTheLaunchedProcess()
{
    QTemporaryDir dir;
    const QString bundle = makeBundle(dir.path() + "/Sleeper.app", "com.example.sleeper", "1", "sleeper");
    QVERIFY(QDir().mkpath(bundle + "/Contents/MacOS"));
    QVERIFY(QFile::copy("/bin/sleep", bundle + "/Contents/MacOS/sleeper"));
    platform::LaunchedProcess launched;
    qint64 pid = 0;
    QVERIFY(Workspace::openApplication(bundle, {"30"}, &pid, &launched));
    QCOMPARE(launched.pid(), pid);
    QVERIFY(launched.isRunning());

    // The same id with another start time is a newer process that took the id: never signalled.
    const platform::LaunchedProcess other(pid, launched.startTime() + 1);
    QVERIFY(!other.isRunning());
    QVERIFY(!other.terminate());
    // The real process must still exist and not be a zombie, so the refused terminate sent it
    // nothing.
    QVERIFY(QFileInfo::exists(QString("/proc/%1").arg(pid)));
    QVERIFY(processState(pid) != 'Z');

    QVERIFY(launched.terminate());
    QTRY_VERIFY_WITH_TIMEOUT(!launched.isRunning(), 30000);
    // Ended: nothing left to signal.
    QVERIFY(!launched.terminate());
    // A default-constructed LaunchedProcess has nothing to terminate.
    QVERIFY(!platform::LaunchedProcess().terminate());
}

void TestWorkspace::revealRefusesMissingFolders()
{
    QVERIFY(!Workspace::revealFile(QString()));
    QVERIFY(!Workspace::revealFile("/no/such/folder/file.txt"));
}

void TestWorkspace::findsApplicationsByBundleName()
{
    QTemporaryDir dir;
    QVERIFY(!makeBundle(dir.path() + "/apps/Deezer.app", "com.example.deezer", "1").isEmpty());
    QVERIFY(!makeBundle(dir.path() + "/apps/Suite/Editor.app", "com.example.editor", "1").isEmpty());
    QVERIFY(!makeBundle(dir.path() + "/apps/a/b/Deep.app", "com.example.deep", "1").isEmpty());
    // Linked.app is a plain folder reachable only through the symbolic link made next, and is
    // expected not to be found.
    QVERIFY(QDir().mkpath(dir.path() + "/elsewhere/Linked.app"));
    QVERIFY(QFile::link(dir.path() + "/elsewhere", dir.path() + "/apps/link"));
    Workspace::setApplicationFolders({dir.path() + "/none", dir.path() + "/apps"});
    // Bundle names match whole, including ".app", with letter case ignored, at the same depth as
    // the identifier search.
    QCOMPARE(Workspace::fullPathForApplication("Deezer.app"), dir.path() + "/apps/Deezer.app");
    QCOMPARE(Workspace::fullPathForApplication("DEEZER.app"), dir.path() + "/apps/Deezer.app");
    QCOMPARE(Workspace::fullPathForApplication("editor.APP"), dir.path() + "/apps/Suite/Editor.app");
    QCOMPARE(Workspace::fullPathForApplication("Deep.app"), QString());
    QCOMPARE(Workspace::fullPathForApplication("Linked.app"), QString());
    QCOMPARE(Workspace::fullPathForApplication("Deezer"), QString());
    QCOMPARE(Workspace::fullPathForApplication("  "), QString());
    QCOMPARE(Workspace::fullPathForApplication(QString()), QString());
}

void TestWorkspace::readsBundleIcons_data()
{
    QTest::addColumn<QString>("iconEntry"); // CFBundleIconFile
    QTest::addColumn<QString>("file");      // the picture written in Contents/Resources
    QTest::addColumn<bool>("found");
    QTest::newRow("named with extension") << "AppIcon.png" << "AppIcon.png" << true;
    QTest::newRow("named without extension") << "AppIcon" << "AppIcon.png" << true;
    QTest::newRow("other format") << "Icon.bmp" << "Icon.bmp" << true;
    QTest::newRow("no entry") << QString() << "AppIcon.png" << false;
    QTest::newRow("missing picture") << "Gone.png" << "AppIcon.png" << false;
    // From Contents/Resources, three levels up reach the temporary folder, where outside.png is
    // written below, so only leaving the bundle makes this row fail.
    QTest::newRow("out of the bundle") << "../../../outside.png" << "AppIcon.png" << false;
    QTest::newRow("not a picture") << "notes.txt" << "notes.txt" << false;
}

void TestWorkspace::readsBundleIcons()
{
    QFETCH(QString, iconEntry);
    QFETCH(QString, file);
    QFETCH(bool, found);
    QTemporaryDir dir;
    const QString bundle = makeBundle(dir.path() + "/Player.app", "com.example.player", "1", QString(), iconEntry);
    QVERIFY(!bundle.isEmpty());
    // The text row writes plain text where a picture is expected, so reading it as an image must
    // fail.
    if (file.endsWith(".txt")) {
        QVERIFY(fixtures::writeFile(bundle + "/Contents/Resources/" + file, "not a picture"));
    } else {
        QImage picture(64, 32, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(QDir().mkpath(bundle + "/Contents/Resources"));
        QVERIFY(picture.save(bundle + "/Contents/Resources/" + file));
    }
    QVERIFY(QImage(64, 32, QImage::Format_RGB32).save(dir.path() + "/outside.png"));
    const QImage icon = Workspace::iconForFile(bundle);
    QCOMPARE(!icon.isNull(), found);
    if (found) {
        // The 64 x 32 size must come back as it was: the bundle's picture is returned unscaled.
        QCOMPARE(icon.size(), QSize(64, 32));
        QCOMPARE(QColor(icon.pixel(10, 10)), QColor(Qt::red));
    }
    // A bundle that does not exist and an empty path both give a null image.
    QVERIFY(Workspace::iconForFile(dir.path() + "/None.app").isNull());
    QVERIFY(Workspace::iconForFile(QString()).isNull());
}

void TestWorkspace::listsDesktopApplications()
{
    QTemporaryDir dir;
    makeDesktopFixture(dir.path());
    const QVector<platform::DesktopEntry> entries = Workspace::desktopApplications();
    // The NoDisplay entry is left out, so only two of the three entries are listed.
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).identifier(), QString("org.example.Themed"));
    QCOMPARE(entries.at(0).name(), QString("Themed Player"));
    // The entry in the vendor subfolder gets an identifier that joins the subfolder and the file
    // name with "-".
    QCOMPARE(entries.at(1).identifier(), QString("vendor-file-player"));
    QCOMPARE(entries.at(1).name(), QString("File Player"));

    // Paths are the entries' files; identifier, name and icon come the same way as for bundles.
    const QString themed = dir.path() + "/applications/org.example.Themed.desktop";
    const QString file = dir.path() + "/applications/vendor/file-player.desktop";
    QCOMPARE(entries.at(0).path(), themed);
    QCOMPARE(Workspace::applicationIdentifier(themed), QString("org.example.Themed"));
    QCOMPARE(Workspace::applicationName(file), QString("File Player"));
    // The themed entry's icon comes from the icon theme, and the vendor entry's from its absolute
    // Icon path.
    QCOMPARE(Workspace::iconForFile(themed).pixelColor(8, 8), QColor(Qt::red));
    QCOMPARE(Workspace::iconForFile(file).pixelColor(8, 8), QColor(Qt::red));
    // The hidden entry has no Icon key, so its icon is null.
    QVERIFY(Workspace::iconForFile(dir.path() + "/applications/org.example.Hidden.desktop").isNull());
    // The installed-player locator's names find entries too, letter case ignored.
    QCOMPARE(Workspace::fullPathForApplication("themed.app"), themed);
    QCOMPARE(Workspace::fullPathForApplication("Themed Player.app"), themed);
    // "FILE-PLAYER.app" matches neither the identifier vendor-file-player nor the name File
    // Player.
    QCOMPARE(Workspace::fullPathForApplication("FILE-PLAYER.app"), QString());
    QCOMPARE(Workspace::locateApplication("vendor-file-player"), file);
    QCOMPARE(Workspace::locateApplication("org.example.Hidden"), QString());

    // The user's own entry of an id hides the installed one.
    QVERIFY(writeFile(dir.path() + "/home-data/applications/org.example.Themed.desktop",
                      "[Desktop Entry]\nType=Application\nName=Themed Player\nHidden=true\n"));
    QCOMPARE(Workspace::desktopApplications().size(), 1);
}

void TestWorkspace::opensAndTerminatesADesktopApplication()
{
    QTemporaryDir dir;
    makeDesktopFixture(dir.path());
    qint64 pid = 0;
    // The entry's Exec is "sleep 30 %U"; with no files given, %U adds nothing.
    QVERIFY(Workspace::openApplication(dir.path() + "/applications/org.example.Themed.desktop", {}, &pid));
    QVERIFY(pid > 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(QString("/proc/%1/exe").arg(pid)).symLinkTarget().endsWith("/sleep"), 30000);

    // The sound server names its clients by the same rule.
    platform::InMemoryAudioDeviceBackend sound;
    // The fake sound server reports two clients under the same identifier: the launched child and
    // this test process itself.
    sound.setClients({{pid, "org.example.Themed"}, {qint64(::getpid()), "org.example.Themed"}});
    platform::AudioDeviceBackend::install(&sound);
    // The guard removes the fake backend on every return, so later code never sees it installed.
    auto uninstall = qScopeGuard([] { platform::AudioDeviceBackend::install(nullptr); });
    QCOMPARE(Workspace::terminateApplications("vendor-file-player"), 0);
    // The count of 1 means only one of the two listed processes is signalled, even though the
    // test's own process carries the same identifier.
    QCOMPARE(Workspace::terminateApplications("org.example.Themed"), 1);
    QTRY_VERIFY_WITH_TIMEOUT(processState(pid) == 0 || processState(pid) == 'Z', 30000);
}

void TestWorkspace::desktopCommandLines_data()
{
    QTest::addColumn<QByteArray>("exec");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("field codes of files vanish") << QByteArray("player %U --new %f") << QStringList{"player", "--new"};
    QTest::newRow("quoted program and argument")
        << QByteArray(R"("/opt/My Player/run" "a \\"b\\" c")") << QStringList{"/opt/My Player/run", R"(a "b" c)"};
    QTest::newRow("icon, name, own file and percent")
        << QByteArray("run %i --title=%c --from %k 100%%")
        << QStringList{"run", "--icon", "icon-name", "--title=Some Name", "--from", "ENTRY", "100%"};
    QTest::newRow("no shell: its characters are plain text")
        << QByteArray("run $(touch x) ;rm") << QStringList{"run", "$(touch", "x)", ";rm"};
    // A quote left open makes the whole line unusable, so nothing is run.
    QTest::newRow("unterminated quote") << QByteArray("run \"open") << QStringList{};
    QTest::newRow("empty") << QByteArray("") << QStringList{};
}

void TestWorkspace::desktopCommandLines()
{
    QFETCH(QByteArray, exec);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString path = dir.path() + "/applications/entry.desktop";
    // The Name and Icon written here are what %c and %i expand to.
    QVERIFY(writeFile(path, "[Desktop Entry]\nType=Application\nName=Some Name\nIcon=icon-name\nExec=" + exec + "\n"));
    // The entry's path is known only once the temporary folder exists, so the placeholder is
    // replaced here.
    expected.replaceInStrings("ENTRY", path);
    QCOMPARE(platform::DesktopEntry(path).commandLine(), expected);
}

QTEST_GUILESS_MAIN(TestWorkspace)
#include "tst_Workspace.moc"
