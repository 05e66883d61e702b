#pragma once

#include "tags/stream/ITagStream.h"

#include <string>

// The audio file itself over a POSIX descriptor. When a region must grow or shrink
// the new content is written to a file beside the original, and from then on every
// read and write goes there; CommitChanges renames it into place, DiscardChanges
// throws it away, so a failure never leaves the original half-moved.
class TagFileStream : public ITagStream
{
public:
    // mode 0 read-only, 1 read-write, 2 read-write created or emptied (0666 less umask).
    TagFileStream(const wchar_t* path, int32_t mode, int32_t* result);
    ~TagFileStream() override;

    int32_t Read(void* dst, int32_t count) override;
    int32_t Write(const void* src, int32_t count) override;
    int64_t GetSize() override;
    int64_t SetSize(int64_t length) override;
    int64_t Tell() override;
    int64_t Seek(int64_t position) override;

    int32_t StageRegionResize(int64_t offset, int64_t oldLength, int64_t newLength) override;
    int32_t CommitChanges() override;
    void DiscardChanges() override;

    static std::string Utf8Path(const wchar_t* path);

private:
    bool CopyRange(int from, int to, int64_t offset, int64_t length, int64_t toOffset);

    int m_fd = -1;
    int m_originalFd = -1;      // the original while a staged copy is in use
    std::string m_path;
    std::string m_stagedPath;
};
