#pragma once

#include <atomic>

enum MMZipArchiveErrorCode : int {
    MMZipArchiveErrorNone = 0,
    // The archive cannot be opened, or the destination is no folder.
    MMZipArchiveErrorOpen = -1,
    // An entry could not be extracted, was refused, or the extraction was cancelled.
    MMZipArchiveErrorEntry = -2,
    // The archive's directory cannot be read.
    MMZipArchiveErrorDirectory = -3,
    // The progress callback asked to stop.
    MMZipArchiveErrorStopped = -7,
};

// (archive path, entries done, entry count, user data); false stops the extraction.
typedef bool (*MMZipArchiveProgressHandler)(const char* archivePath, long done, long total, void* userData);
// (archive path, success, error code, user data).
typedef void (*MMZipArchiveCompletionHandler)(const char* archivePath, bool succeeded, int errorCode, void* userData);

// Unpacks every entry of a zip archive into a destination folder, block by
// block. Entries whose names lead outside the destination, or whose names are
// longer than the name buffer, are refused. Paths are UTF-8 byte strings.
class MMZipArchive
{
public:
    virtual ~MMZipArchive() = default;

    static bool UnzipFileAtPath(const char* path, const char* destination, MMZipArchiveProgressHandler progress,
                                MMZipArchiveCompletionHandler completion, void* userData,
                                const std::atomic_bool* cancel);

    // The completion handler is not called by this overload.
    static bool UnzipFileAtPath(const char* path, const char* destination, bool unused, bool overwrite,
                                int unusedNumber, const char* password, int* error,
                                MMZipArchiveProgressHandler progress, MMZipArchiveCompletionHandler completion,
                                void* userData, const std::atomic_bool* cancel);
};
