#pragma once

#include <QMetaType>

enum MMDownloadState : int {
    MMDownloadStateNone = 0,
    MMDownloadStateDownloading = 1,
    MMDownloadStateStopped = 3,
    MMDownloadStateDownloaded = 4,   // and verified when an MD5 was given
    MMDownloadStateUnzipping = 5,
    MMDownloadStateUnzipEnded = 6,   // reported by a progress signal only
    MMDownloadStateFinished = 7,
    MMDownloadStateFailed = -1,
};

Q_DECLARE_METATYPE(MMDownloadState)
