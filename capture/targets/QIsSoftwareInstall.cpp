/*
 * Each finder asks platform::Workspace for the full path of one application bundle by its file
 * name, through fullPathFor, and answers empty when the application is not installed. fullPathFor
 * maps an answer that is only whitespace to an empty string. findiexplorePath,
 * findWindowsMediaPlayerPath and findMicrosoftStore return an empty string without asking the
 * workspace.
 */
#include "capture/targets/QIsSoftwareInstall.h"

#include "platform/workspace/Workspace.h"

namespace {

// The workspace's answer for a bundle file name; blanks alone mean none.
QString fullPathFor(const QString& bundleName)
{
    // Trimming only decides emptiness; a non-blank path is returned as the workspace gave it.
    const QString path = platform::Workspace::fullPathForApplication(bundleName);
    return path.trimmed().isEmpty() ? QString() : path;
}

} // namespace

QIsSoftwareInstall::QIsSoftwareInstall() {}
QIsSoftwareInstall::~QIsSoftwareInstall() {}

QString QIsSoftwareInstall::findiTunesPath() { return fullPathFor(QStringLiteral("iTunes.app")); }
QString QIsSoftwareInstall::findSpotifyPath() { return fullPathFor(QStringLiteral("Spotify.app")); }
QString QIsSoftwareInstall::findiexplorePath() { return QString(); }
QString QIsSoftwareInstall::findChromePath() { return fullPathFor(QStringLiteral("Google Chrome.app")); }
QString QIsSoftwareInstall::findSafariPath() { return fullPathFor(QStringLiteral("Safari.app")); }
QString QIsSoftwareInstall::findFireFoxPath() { return fullPathFor(QStringLiteral("Firefox.app")); }
QString QIsSoftwareInstall::findWindowsMediaPlayerPath() { return QString(); }
QString QIsSoftwareInstall::findQuickTimePlayerPath() { return fullPathFor(QStringLiteral("QuickTime Player.app")); }
QString QIsSoftwareInstall::findTidalPlayerPath() { return fullPathFor(QStringLiteral("TIDAL.app")); }
// Both arguments are ignored.
QString QIsSoftwareInstall::findMicrosoftStore(const QString&, const QString&) { return QString(); }
QString QIsSoftwareInstall::findAmazonMusicPath() { return fullPathFor(QStringLiteral("Amazon Music.app")); }
QString QIsSoftwareInstall::findOperaPath() { return fullPathFor(QStringLiteral("Opera.app")); }
QString QIsSoftwareInstall::findAppleMusicPath() { return fullPathFor(QStringLiteral("AppleMusic.app")); }
// The name is asked as "DEEZER.app", while the table in QAppList matches "Deezer.app"; whether the
// workspace ignores letter case decides the outcome.
QString QIsSoftwareInstall::findDeezerMusicPath() { return fullPathFor(QStringLiteral("DEEZER.app")); }
