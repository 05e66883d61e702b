#pragma once

#include "tags/stream/ITagStream.h"

#include <map>
#include <string>

// The audio file itself over a POSIX descriptor. A read-write stream never changes
// the original before CommitChanges, and a crash at any moment leaves the old file or
// the new one, whole:
// - changes that keep every byte in its place (overwrites, a new length at the end)
//   wait in memory; the commit saves the bytes they replace in a journal beside the
//   file, syncs it, writes the changes in place, syncs the file and drops the journal.
//   The next open of a file whose journal is still there puts the old bytes back.
// - a region that grows or shrinks in the middle moves everything behind it: that
//   builds a copy beside the original, which the commit renames into place.
// While a change is under way the stream holds an exclusive lock (flock) on the file,
// so two writers of one file take turns and no open replays a live writer's journal.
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

    // The moments of a commit at which a crash leaves a different state on disk.
    enum class Step { JournalCreated, JournalWritten, JournalSynced, RangeWritten, SizeSet, FileSynced,
                      JournalRemoved, CopySynced, CopyRenamed };
    // Called at each step; lets a test stop the process there.
    static void SetStepHook(void (*hook)(Step step));

private:
    bool BeginChange();
    // Reads at the position through the cached blocks; bytes read or -1.
    int32_t ReadCached(void* dst, int32_t count);
    // Forgets cached bytes and size: the file is about to change, or has changed.
    void DropCache();
    void EndChange();
    // Makes the copy with [offset, offset + oldLength) of the current content resized
    // to newLength; the new bytes read as zeros.
    bool Stage(int64_t offset, int64_t oldLength, int64_t newLength);
    int32_t CommitInPlace();
    // At open: replays the journal of a killed commit, unless its writer is alive.
    void RecoverFromCrash(int32_t mode);
    // Puts back the old bytes a killed commit's journal holds; the caller has the lock.
    void ReplayJournal(int fd) const;
    // Names beside the file: ".<name>.sonavex-" and "stage" or "journal".
    std::string SidePath(const char* what) const;

    int m_fd = -1;
    int m_originalFd = -1;      // the original while a staged copy is in use
    bool m_writable = false;
    bool m_changing = false;    // holds the lock; changes are in memory or staged
    int64_t m_position = 0;
    std::string m_path;
    std::string m_stagedPath;
    // Changes kept in memory while nothing is staged: the size the file will have,
    // its size before, the shortest it was cut to since (bytes from there on read as
    // zeros unless written), and the written bytes as disjoint extents by offset.
    int64_t m_size = 0;
    int64_t m_diskSize = 0;
    int64_t m_floor = 0;
    std::map<int64_t, std::string> m_extents;

    // What was read while nothing changes: a few aligned blocks and the size.
    static constexpr int32_t kBlockSize = 16384;
    struct Block
    {
        int64_t offset = 0;
        int32_t length = 0;
        uint64_t used = 0;
        char data[kBlockSize];
    };
    Block m_blocks[4];
    uint64_t m_blockClock = 0;
    int64_t m_knownSize = -1;
};
