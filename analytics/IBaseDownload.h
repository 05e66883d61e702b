#pragma once

struct QBaseDownloadInfo;

// What a downloader offers its owner.
class IBaseDownload
{
public:
    virtual ~IBaseDownload() = default;
    virtual const QBaseDownloadInfo* GetDownloadInfo() = 0;
    virtual bool StartDownload(const QBaseDownloadInfo* info, bool resume) = 0;
    virtual bool StopDownload() = 0;
};
