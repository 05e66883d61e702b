#pragma once

#include <QMetaType>
#include <QString>

// What to download and where to put it. The caller keeps the record alive
// until the download has ended; the downloader hands its address out in signals.
struct QBaseDownloadInfo {
    QString url;
    QString secondText;       // not read by the downloader
    QString targetPath;       // the transfer writes to this path followed by "_tmp"
    QString unzipFolder;
    qint64 firstNumber = 0;   // the four numbers are not read by the downloader
    qint64 secondNumber = -1;
    qint64 thirdNumber = 0;
    qint64 fourthNumber = 0;
    QString md5;              // 32 lower-case hexadecimal digits; empty: no check
};

Q_DECLARE_METATYPE(QBaseDownloadInfo)
Q_DECLARE_METATYPE(const QBaseDownloadInfo*)
