#pragma once

#include <QtGlobal>

// An optional filter between the network and the downloaded file.
class QBaseDownloadDataDelegate
{
public:
    virtual ~QBaseDownloadDataDelegate() = default;
    // Every received block, before anything is written.
    virtual void pushData(const char* data, qint64 count) = 0;
    // The bytes to write now and their count; called after each pushData and once at the end.
    virtual const char* pullData(qint64& count) = 0;
    // After the pulled bytes were written.
    virtual void dataWritten(qint64 count) = 0;
    // Once, when the transfer has ended, before the last pullData.
    virtual void finishData() = 0;
    // When the partial file has been opened, and again when it is started over.
    virtual void beginData() = 0;
};
