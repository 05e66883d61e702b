/*
 * Covers the application list: the QAppItem value type, saving and reading the list as XML through
 * QAppList, looking up default applications, and the QIsSoftwareInstall finders. initTestCase
 * points Workspace's application folders at one temporary Applications folder. init empties that
 * folder before every test, so bundles made by one test never reach another. Written files are
 * checked with xmllint, through XmlOracle and the xpath helper, as well as by reading them back.
 * fields flattens an entry so that whole entries compare in one QCOMPARE.
 */
#include "capture/targets/QAppItem.h"
#include "capture/targets/QAppList.h"
#include "capture/targets/QIsSoftwareInstall.h"

#include "common/PlatformFixtures.h"
#include "common/XmlOracle.h"
#include "foundation/paths/QProjectConfig.h"
#include "foundation/paths/QRNProjectPath.h"
#include "platform/workspace/Workspace.h"

#include <QtTest>

using fixtures::makeBundle;
using platform::Workspace;

namespace {

// Builds an entry with every field set. A null name leaves the name to be derived from the path,
// while an empty name is set as empty.
QAppItem item(const QString& path, const QString& id, const QString& name, const QString& icon, bool isDefault)
{
    QAppItem entry;
    entry.setAppFilePath(path);
    entry.setAppId(id);
    if (!name.isNull())
        entry.setAppName(name);
    entry.setIconPath(icon);
    entry.setIsDefalutApp(isDefault);
    return entry;
}

QString xpath(const QString& file, const QString& expression)
{
    QProcess lint;
    // xmllint evaluates the expression; if it does not finish, the answer is empty, which fails
    // the comparison rather than the whole run.
    lint.start("xmllint", {"--xpath", expression, file});
    if (!lint.waitForFinished())
        return QString();
    return QString::fromUtf8(lint.readAllStandardOutput()).trimmed();
}

// The five fields, for comparing entries as a whole.
QStringList fields(const QAppItem& entry)
{
    // The default flag becomes a word so that a mismatch is readable in the failure output.
    return {entry.appFilePath(), entry.appId(), entry.appName(), entry.iconPath(),
            entry.isDefalutApp() ? "default" : "user"};
}

} // namespace

class tst_QAppList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void itemFields();
    void itemDifference_data();
    void itemDifference();
    void savesTheLayout();
    void roundTripsEveryText();
    void readsWhatIsThere_data();
    void readsWhatIsThere();
    void readAppends();
    void unreadableFilesLeaveTheList_data();
    void unreadableFilesLeaveTheList();
    void remakesMissingIcons();
    void defaultApplicationsInTableOrder();
    void defaultApplicationByName_data();
    void defaultApplicationByName();
    void windowsFindersAnswerNothing();

private:
    QTemporaryDir m_dir;
    QString m_apps;
};

void tst_QAppList::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QProjectConfig::getProjectConfig()->setProjectName("Orvantix Sonavex");
    m_apps = m_dir.path() + "/Applications";
    QVERIFY(QDir().mkpath(m_apps));
    // Lookups by name search only this folder.
    Workspace::setApplicationFolders({m_apps});
}

void tst_QAppList::init()
{
    // Cleared and remade before every test.
    QDir(m_apps).removeRecursively();
    QVERIFY(QDir().mkpath(m_apps));
}

void tst_QAppList::itemFields()
{
    QAppItem empty;
    // A new entry is empty in every field and not default.
    QCOMPARE(fields(empty), (QStringList{"", "", "", "", "user"}));
    QAppItem entry;
    entry.setAppFilePath("/Applications/Google Chrome.app");
    // Without an explicit name, the name is the file name without its suffix.
    QCOMPARE(entry.appName(), QString("Google Chrome"));
    entry.setAppFilePath("/Applications/Foo.bar.app");
    // The name ends at the first dot, so Foo.bar.app gives Foo.
    QCOMPARE(entry.appName(), QString("Foo"));
    // An explicit name wins over the derived one.
    entry.setAppName("Shown");
    QCOMPARE(entry.appName(), QString("Shown"));
    entry.setAppId("id");
    entry.setIconPath("/icon.png");
    entry.setIsDefalutApp(true);
    const QAppItem copy(entry);
    QCOMPARE(fields(copy), (QStringList{"/Applications/Foo.bar.app", "id", "Shown", "/icon.png", "default"}));
    QAppItem assigned;
    assigned = entry;
    QCOMPARE(fields(assigned), fields(entry));

    // Entries cross threads in queued signals by value.
    QVERIFY(QMetaType::type("QAppItem") != QMetaType::UnknownType);
    const QVariant carried = QVariant::fromValue(entry);
    QCOMPARE(fields(carried.value<QAppItem>()), fields(entry));
}

void tst_QAppList::itemDifference_data()
{
    QTest::addColumn<QString>("pathA");
    QTest::addColumn<QString>("idA");
    QTest::addColumn<QString>("pathB");
    QTest::addColumn<QString>("idB");
    QTest::addColumn<bool>("different");
    QTest::newRow("same") << "/A.app" << "x" << "/A.app" << "x" << false;
    // Blanks around the path are ignored when comparing.
    QTest::newRow("blanks around a path") << " /A.app\t" << "x" << "/A.app " << "x" << false;
    QTest::newRow("other path") << "/A.app" << "x" << "/B.app" << "x" << true;
    // Letter case in the path counts.
    QTest::newRow("other letter case") << "/A.app" << "x" << "/a.app" << "x" << true;
    QTest::newRow("other identifier") << "/A.app" << "x" << "/A.app" << "y" << true;
    // The identifier is compared as written, blanks included.
    QTest::newRow("identifier with blanks") << "/A.app" << "x" << "/A.app" << "x " << true;
    // a and b differ in name, icon and default flag, so only path and identifier decide the
    // result.
    QTest::newRow("names do not count") << "/A.app" << "" << "/A.app" << "" << false;
}

void tst_QAppList::itemDifference()
{
    QFETCH(QString, pathA);
    QFETCH(QString, idA);
    QFETCH(QString, pathB);
    QFETCH(QString, idB);
    QFETCH(bool, different);
    const QAppItem a = item(pathA, idA, "one", "/1.png", true);
    const QAppItem b = item(pathB, idB, "two", "/2.png", false);
    // Checked both ways so that the operator is shown to be symmetric.
    QCOMPARE(a != b, different);
    QCOMPARE(b != a, different);
}

void tst_QAppList::savesTheLayout()
{
    const QString file = m_dir.path() + "/AppList.xml";
    const QVector<QAppItem> items{
        item("/Applications/Safari.app", "", QString(), "/t/AppIcon/1.png", true),
        item("", "lost", "No path", "", false),
        item("/Users/me/Player.app", "com.example.player", "My Player", "", false),
    };
    QVERIFY(QAppList().save(file, items));
    QString message;
    QVERIFY2(xmllintAccepts(file, &message), qPrintable(message));
    QCOMPARE(xpath(file, "count(/AppList/Item)"), QString("2"));
    // Compared byte for byte: the declaration, the four-space indent, attribute order, default
    // written as 1 or 0 and the space before the closing slash all count.
    const QByteArray golden =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
        "<AppList>\n"
        "    <Item appPath=\"/Applications/Safari.app\" appId=\"\" appName=\"Safari\" "
        "appIcon=\"/t/AppIcon/1.png\" default=\"1\" />\n"
        "    <Item appPath=\"/Users/me/Player.app\" appId=\"com.example.player\" appName=\"My Player\" "
        "appIcon=\"\" default=\"0\" />\n"
        "</AppList>\n";
    QCOMPARE(readBytes(file), golden);

    // Nothing with a path: an empty list, and the file still replaced.
    QVERIFY(QAppList().save(file, {item("", "", "", "", true)}));
    QVERIFY(xmllintAccepts(file));
    QCOMPARE(xpath(file, "count(/AppList/Item)"), QString("0"));
}

void tst_QAppList::roundTripsEveryText()
{
    const QString file = m_dir.path() + "/AppList.xml";
    // The icon file must exist, because reading remakes or clears icon paths whose file is gone,
    // as remakesMissingIcons shows.
    const QString icon = m_dir.path() + "/icon & <one>.png";
    QVERIFY(fixtures::writeFile(icon, "png"));
    const QVector<QAppItem> written{
        item(m_dir.path() + "/Tom & Jerry <\"Q\"> 'S'.app", "a&b<c>\"d\"'e'", "Müsik 音乐 & <Co> \"x\" 'y'", icon, true),
        item("/Applications/Émile.app", "", "", icon, false),
    };
    QVERIFY(QAppList().save(file, written));
    QVERIFY(xmllintAccepts(file));
    // xmllint reads the attribute back unescaped, showing the file is right for other readers and
    // not just for read.
    QCOMPARE(xpath(file, "string(/AppList/Item[1]/@appName)"), QString("Müsik 音乐 & <Co> \"x\" 'y'"));
    QVector<QAppItem> read;
    QVERIFY(QAppList().read(file, read));
    QCOMPARE(read.size(), 2);
    for (int i = 0; i < read.size(); ++i)
        QCOMPARE(fields(read.at(i)), fields(written.at(i)));
}

void tst_QAppList::readsWhatIsThere_data()
{
    QTest::addColumn<QByteArray>("attributes"); // of the one Item
    QTest::addColumn<QStringList>("expected");
    // Across these rows, only FALSE, 0 and an empty value read as not default; TRUE, true, 1 and
    // any other text read as default.
    QTest::newRow("TRUE") << QByteArray("appPath=\"/A.app\" default=\"TRUE\"")
                          << QStringList{"/A.app", "", "", "", "default"};
    QTest::newRow("true") << QByteArray("appPath=\"/A.app\" default=\"true\"")
                          << QStringList{"/A.app", "", "", "", "default"};
    QTest::newRow("1") << QByteArray("appPath=\"/A.app\" default=\"1\"") << QStringList{"/A.app", "", "", "", "default"};
    QTest::newRow("other text") << QByteArray("appPath=\"/A.app\" default=\"yes\"")
                                << QStringList{"/A.app", "", "", "", "default"};
    QTest::newRow("FALSE") << QByteArray("appPath=\"/A.app\" default=\"FALSE\"")
                           << QStringList{"/A.app", "", "", "", "user"};
    QTest::newRow("0") << QByteArray("appPath=\"/A.app\" default=\"0\"") << QStringList{"/A.app", "", "", "", "user"};
    QTest::newRow("empty default") << QByteArray("appPath=\"/A.app\" default=\"\"")
                                   << QStringList{"/A.app", "", "", "", "user"};
    // A missing name attribute stays empty on reading; no name is derived from the path.
    QTest::newRow("no name: none made") << QByteArray("appPath=\"/Applications/Safari.app\" appId=\"s\"")
                                        << QStringList{"/Applications/Safari.app", "s", "", "", "user"};
    QTest::newRow("name kept") << QByteArray("appPath=\"/A.app\" appName=\"Shown\"")
                               << QStringList{"/A.app", "", "Shown", "", "user"};
    // A pathless Item is kept on reading, though save would drop it.
    QTest::newRow("no path") << QByteArray("appName=\"Lost\" default=\"1\"")
                             << QStringList{"", "", "Lost", "", "default"};
    // Unknown attributes are ignored.
    QTest::newRow("other attributes") << QByteArray("appPath=\"/A.app\" extra=\"x\"")
                                      << QStringList{"/A.app", "", "", "", "user"};
}

void tst_QAppList::readsWhatIsThere()
{
    QFETCH(QByteArray, attributes);
    QFETCH(QStringList, expected);
    const QString file = m_dir.path() + "/AppList.xml";
    // The root element's name does not matter, and elements other than Item are skipped, so only
    // one entry comes back.
    writeFile(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AnyRoot>\n    <Item " + attributes +
                        "/>\n    <Other appPath=\"/B.app\"/>\n</AnyRoot>\n");
    QVector<QAppItem> read;
    QVERIFY(QAppList().read(file, read));
    QCOMPARE(read.size(), 1);
    QCOMPARE(fields(read.first()), expected);
}

void tst_QAppList::readAppends()
{
    const QString file = m_dir.path() + "/AppList.xml";
    QVERIFY(QAppList().save(file, {item("/B.app", "", QString(), "", false), item("/C.app", "", QString(), "", true)}));
    QVector<QAppItem> list{item("/A.app", "a", QString(), "", false)};
    // Reading appends after what the list already holds, in file order.
    QVERIFY(QAppList().read(file, list));
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(0).appFilePath(), QString("/A.app"));
    QCOMPARE(list.at(1).appFilePath(), QString("/B.app"));
    QCOMPARE(list.at(2).appFilePath(), QString("/C.app"));

    // An empty AppList reads as success and adds nothing.
    writeFile(file, "<?xml version=\"1.0\"?>\n<AppList/>\n");
    QVERIFY(QAppList().read(file, list));
    QCOMPARE(list.size(), 3);
}

void tst_QAppList::unreadableFilesLeaveTheList_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not XML") << QByteArray("this is no XML");
    QTest::newRow("cut short") << QByteArray("<?xml version=\"1.0\"?>\n<AppList>\n    <Item appPath=\"/A.app\"");
    QTest::newRow("empty") << QByteArray("");
}

void tst_QAppList::unreadableFilesLeaveTheList()
{
    QFETCH(QByteArray, content);
    const QString file = m_dir.path() + "/Broken.xml";
    // Clears whatever an earlier row left behind.
    QFile::remove(file);
    if (!content.isNull())
        writeFile(file, content);
    QVector<QAppItem> list{item("/A.app", "a", "Kept", "/a.png", true)};
    // Every unreadable case returns false and leaves the list as it was; the cut-short file adds
    // no partial entry.
    QVERIFY(!QAppList().read(file, list));
    QCOMPARE(list.size(), 1);
    QCOMPARE(fields(list.first()), (QStringList{"/A.app", "a", "Kept", "/a.png", "default"}));
}

void tst_QAppList::remakesMissingIcons()
{
    const QString bundle = makeBundle(m_apps + "/Player.app", "com.example.player", "1", QString(), "Icon.png");
    // A 64 by 64 icon, so a remade file is recognisable by its 512 by 512 size.
    QVERIFY(fixtures::addBundleIcon(bundle, "Icon.png", QSize(64, 64)));
    const QString kept = m_dir.path() + "/kept.png";
    QVERIFY(fixtures::writeFile(kept, "not even a picture"));
    const QString file = m_dir.path() + "/AppList.xml";
    // Three cases: a missing icon for an existing bundle, an existing icon file, and a missing
    // icon for a missing bundle.
    QVERIFY(QAppList().save(file, {
                                      item(bundle, "", QString(), m_dir.path() + "/emptied/gone.png", true),
                                      item(bundle, "", QString(), kept, false),
                                      item(m_apps + "/Gone.app", "", QString(), m_dir.path() + "/gone.png", true),
                                  }));
    QVector<QAppItem> read;
    QVERIFY(QAppList().read(file, read));
    QCOMPARE(read.size(), 3);
    const QString remade = read.at(0).iconPath();
    // The missing icon is remade in the AppIcon folder under the temporary save path.
    QCOMPARE(QFileInfo(remade).absolutePath(), QRNProjectPath::getTempSavePath(QString(), QString()) + "/AppIcon");
    QCOMPARE(QImage(remade).size(), QSize(512, 512));
    // An existing file is kept as it is, even one that is not a picture.
    QCOMPARE(read.at(1).iconPath(), kept);
    // With the bundle gone there is nothing to remake the icon from, so the icon path is cleared.
    QCOMPARE(read.at(2).iconPath(), QString());
}

void tst_QAppList::defaultApplicationsInTableOrder()
{
    // An empty folder gives no default applications.
    QCOMPARE(QAppList().getDefaultAppPath(), QStringList());
    // The bundles are made in one order and expected in another, so the result follows the
    // lookup's own table rather than creation or name order; the fourth bundle made is not in the
    // result.
    for (const char* name : {"Firefox.app", "Spotify.app", "Safari.app"})
        QVERIFY(QDir().mkpath(m_apps + "/" + name));
    QVERIFY(QDir().mkpath(m_apps + "/Music.app"));
    QCOMPARE(QAppList().getDefaultAppPath(),
             (QStringList{m_apps + "/Safari.app", m_apps + "/Spotify.app", m_apps + "/Firefox.app"}));
}

void tst_QAppList::defaultApplicationByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found"); // under the application folder
    // Matching ignores letter case, and a program name ending in .exe maps to its bundle.
    QTest::newRow("Chrome in capitals") << "GOOGLE CHROME.APP" << "Google Chrome.app";
    QTest::newRow("Chrome program") << "chrome.exe" << "Google Chrome.app";
    QTest::newRow("Deezer asks DEEZER.app") << "Deezer.app" << "Deezer.app";
    QTest::newRow("Deezer program") << "DEEZER.EXE" << "Deezer.app";
    QTest::newRow("Apple Music") << "AppleMusic.app" << "AppleMusic.app";
    // Known but not installed, installed but unknown, empty, or without the suffix: all give an
    // empty string.
    QTest::newRow("not installed") << "Opera.app" << "";
    QTest::newRow("unknown") << "Music.app" << "";
    QTest::newRow("installed but unknown") << "Other.app" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("no suffix") << "Safari" << "";
}

void tst_QAppList::defaultApplicationByName()
{
    QFETCH(QString, name);
    QFETCH(QString, found);
    // Every row sees the same installed set, including two bundles the lookup does not know.
    for (const char* app : {"Google Chrome.app", "Deezer.app", "AppleMusic.app", "Music.app", "Other.app",
                            "Safari.app"})
        QVERIFY(QDir().mkpath(m_apps + "/" + app));
    // A hit is the full path under the application folder.
    QCOMPARE(QAppList().getDefaultAppPath(name), found.isEmpty() ? QString() : m_apps + "/" + found);
}

void tst_QAppList::windowsFindersAnswerNothing()
{
    for (const char* app : {"iexplore.app", "Windows Media Player.app", "iTunes.app"})
        QVERIFY(QDir().mkpath(m_apps + "/" + app));
    // These three finders find nothing, even with bundles of matching names installed.
    QCOMPARE(QIsSoftwareInstall::findiexplorePath(), QString());
    QCOMPARE(QIsSoftwareInstall::findWindowsMediaPlayerPath(), QString());
    QCOMPARE(QIsSoftwareInstall::findMicrosoftStore("Spotify", "Spotify AB"), QString());
    // This finder does look in the application folder.
    QCOMPARE(QIsSoftwareInstall::findiTunesPath(), m_apps + "/iTunes.app");
}

QTEST_GUILESS_MAIN(tst_QAppList)
#include "tst_QAppList.moc"
