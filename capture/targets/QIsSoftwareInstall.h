#pragma once

#include <QString>

// Where the well-known players and browsers are installed: the full path of
// each one's application bundle, or empty when it is not installed. The
// finders of Windows programs always answer empty.
class QIsSoftwareInstall
{
public:
    QIsSoftwareInstall();
    ~QIsSoftwareInstall();

    static QString findiTunesPath();
    static QString findSpotifyPath();
    static QString findiexplorePath();
    static QString findChromePath();
    static QString findSafariPath();
    static QString findFireFoxPath();
    static QString findWindowsMediaPlayerPath();
    static QString findQuickTimePlayerPath();
    static QString findTidalPlayerPath();
    static QString findMicrosoftStore(const QString& name, const QString& publisher);
    static QString findAmazonMusicPath();
    static QString findOperaPath();
    static QString findAppleMusicPath();
    static QString findDeezerMusicPath();
};
