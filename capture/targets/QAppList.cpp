/*
 * Reads and writes the user's capture targets as an XML tree of "Item" children under an "AppList"
 * root, and looks up the install paths of well-known applications. Both read and save hold their
 * QXMLElement tree in a unique_ptr whose deleter calls ReleaseElement, so every return frees the
 * tree. The lookups walk kDefaultApps, a table that pairs file names with finders of
 * QIsSoftwareInstall. They turn any backslashes in a finder's answer into forward slashes.
 */
#include "capture/targets/QAppList.h"

#include "capture/targets/QIsSoftwareInstall.h"
#include "capture/utils/QACUtils.h"
#include "foundation/platform/DamagedFile.h"
#include "foundation/xml/QXMLElement.h"

#include <QFileInfo>

#include <initializer_list>
#include <memory>

namespace {

// Pairs the file names one application can go by with the finder that returns its install path,
// which is empty when it is not installed.
struct DefaultApp {
    std::initializer_list<const char*> names;
    QString (*find)();
};

// The well-known applications in the order of a first run's list.
const DefaultApp kDefaultApps[] = {
    {{"chrome.exe", "Google Chrome.app"}, &QIsSoftwareInstall::findChromePath},
    {{"Safari.app"}, &QIsSoftwareInstall::findSafariPath},
    {{"QuickTime Player.app"}, &QIsSoftwareInstall::findQuickTimePlayerPath},
    {{"iTunes.exe", "iTunes.app"}, &QIsSoftwareInstall::findiTunesPath},
    {{"Spotify.exe", "Spotify.app"}, &QIsSoftwareInstall::findSpotifyPath},
    {{"TIDAL.exe", "TIDAL.app"}, &QIsSoftwareInstall::findTidalPlayerPath},
    {{"firefox.exe", "Firefox.app"}, &QIsSoftwareInstall::findFireFoxPath},
    {{"Opera.exe", "Opera.app"}, &QIsSoftwareInstall::findOperaPath},
    {{"Amazon Music.exe", "Amazon Music.app"}, &QIsSoftwareInstall::findAmazonMusicPath},
    {{"Deezer.exe", "Deezer.app"}, &QIsSoftwareInstall::findDeezerMusicPath},
    {{"AppleMusic.exe", "AppleMusic.app"}, &QIsSoftwareInstall::findAppleMusicPath},
};

// For example "C:\Apps\x.exe" becomes "C:/Apps/x.exe"; an empty path stays empty.
QString slashed(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// Lets Tree free its element through QXMLElement::ReleaseElement when it goes out of scope.
struct ReleaseElement {
    void operator()(QXMLElement* element) const { QXMLElement::ReleaseElement(element); }
};
using Tree = std::unique_ptr<QXMLElement, ReleaseElement>;

// The child's value as text; `item` must not be null.
QString text(const QXMLElement* item, const char* name)
{
    return item->GetChildValue(QLatin1String(name)).Value();
}

} // namespace

QAppList::QAppList() {}
QAppList::~QAppList() {}

bool QAppList::read(const QString& path, QVector<QAppItem>& items)
{
    // A missing file is reported as false and nothing else is done.
    if (!QFileInfo::exists(path))
        return false;
    const Tree root(QXMLElement::CreateElementByFile(path));
    // A file that exists but gives no tree is handed to DamagedFile::keepAside before the failure
    // is reported.
    if (!root) {
        DamagedFile::keepAside(path);
        return false;
    }
    // Entries are appended in the file's order; `items` is not cleared first.
    for (const QXMLElement* element : root->GetChildren(QStringLiteral("Item"))) {
        QAppItem item;
        item.setAppFilePath(text(element, "appPath"));
        item.setAppName(text(element, "appName"));
        item.setAppId(text(element, "appId"));
        item.setIsDefalutApp(element->GetChildValue(QStringLiteral("default")).toBool());
        QString icon = text(element, "appIcon");
        // Icons live in the temporary save folder, which may have been emptied.
        if (!QFileInfo::exists(icon))
            icon = QACUtils::getIconPath(item.appFilePath());
        // getIconPath answers empty when the application has no icon, so an item can end up with
        // an empty icon path.
        item.setIconPath(icon);
        items.append(item);
    }
    return true;
}

bool QAppList::save(const QString& path, const QVector<QAppItem>& items)
{
    const Tree root(QXMLElement::CreateElementByName(QStringLiteral("AppList")));
    if (!root)
        return false;
    for (const QAppItem& item : items) {
        // Items without an application path are dropped, so they do not come back on the next
        // read.
        if (item.appFilePath().isEmpty())
            continue;
        QXMLElement* element = root->AddChild(QStringLiteral("Item"), QNodeValue(QNodeValue::NoneType));
        element->AddChild(QStringLiteral("appPath"), QNodeValue(item.appFilePath()));
        element->AddChild(QStringLiteral("appId"), QNodeValue(item.appId()));
        element->AddChild(QStringLiteral("appName"), QNodeValue(item.appName()));
        element->AddChild(QStringLiteral("appIcon"), QNodeValue(item.iconPath()));
        element->AddChild(QStringLiteral("default"), QNodeValue(item.isDefalutApp()));
    }
    // The file is written only after the whole tree is built; the result is ExportXmlFile's.
    return root->ExportXmlFile(path);
}

QString QAppList::getDefaultAppPath(const QString& name)
{
    if (name.isEmpty())
        return QString();
    // The first table entry with a matching name wins, and only its finder is called; a known name
    // of an application that is not installed still gives an empty path.
    for (const DefaultApp& app : kDefaultApps) {
        for (const char* known : app.names) {
            if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
                return slashed(app.find());
        }
    }
    return QString();
}

QStringList QAppList::getDefaultAppPath()
{
    QStringList paths;
    // Every finder is called on each call, so the list follows the current install state.
    for (const DefaultApp& app : kDefaultApps) {
        const QString path = slashed(app.find());
        if (!path.isEmpty())
            paths << path;
    }
    return paths;
}
