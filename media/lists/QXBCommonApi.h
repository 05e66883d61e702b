#pragma once

#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

// Which files count as video, image and audio media, and how a folder or a drop of
// URLs becomes a list of media paths. Media kinds are flags tested in the order
// 1 video, 2 image, 4 every medium.
class QXBCommonApi
{
public:
    QXBCommonApi();

    static bool isSupportFile(const QFileInfo& file, int mediaKind);
    // Appends the supported files anywhere below the folder, links and hidden files left out.
    static void loadFilesFromDir(QStringList& files, const QString& folder, int mediaKind);
    // Appends what a drop stands for: a disc folder as one entry, an ordinary folder's
    // supported files, any other path as it is.
    static void loadFilesFromUrls(QStringList& files, const QList<QUrl>& urls, int mediaKind);

    // Filled on first use, on the interface thread.
    static QSet<QString> m_fmtVdo;
    static QSet<QString> m_fmtImg;
    static QSet<QString> m_fmtRaz;

private:
    static QStringList nameFilters(int mediaKind);
};
