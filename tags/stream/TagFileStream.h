#pragma once

#include "tags/stream/ITagStream.h"

#include <string>

// The audio file itself over a POSIX descriptor. A read-write stream never changes
// the original: the first change (a write, a new size or a region resize) builds a
// copy beside it, and from then on every read and write goes there. CommitChanges
// renames the copy into place, DiscardChanges throws it away, so the file on disk is
// always either the old one or the new one, whole, even when the process is killed.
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
    // Makes the copy with [offset, offset + oldLength) resized to newLength; the new
    // bytes read as zeros. From the original or from an earlier copy.
    bool Stage(int64_t offset, int64_t oldLength, int64_t newLength);
    // The copies are named ".<name>.sonavex-" and six characters, beside the file;
    // those a killed process left behind are removed when the next change starts.
    std::string StagedPrefix() const;
    void RemoveLeftovers() const;

    int m_fd = -1;
    int m_originalFd = -1;      // the original while a staged copy is in use
    bool m_writable = false;
    std::string m_path;
    std::string m_stagedPath;
};
