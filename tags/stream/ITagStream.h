#pragma once

#include <cstdint>

// A small random-access byte stream: every byte the tag library reads or writes
// passes through one. Results of -1 mean failure.
class ITagStream
{
public:
    virtual int32_t Read(void* dst, int32_t count) = 0;
    virtual int32_t Write(const void* src, int32_t count) = 0;
    virtual int64_t GetSize() = 0;
    virtual int64_t SetSize(int64_t length) = 0;
    virtual int64_t Tell() = 0;
    virtual int64_t Seek(int64_t position) = 0;
    virtual ~ITagStream() = default;

    // Moving data inside a file in place can leave it half-moved when an I/O call
    // fails. A stream that can build the resized content beside the original does so
    // here and keeps every later change private until CommitChanges: 1 staged,
    // 0 cannot stage (or already private: move in place), -1 failure.
    virtual int32_t StageRegionResize(int64_t offset, int64_t oldLength, int64_t newLength)
    {
        (void)offset; (void)oldLength; (void)newLength;
        return 0;
    }
    virtual int32_t CommitChanges() { return 0; }
    virtual void DiscardChanges() {}

    // Helpers with the checks every caller needs: exact seek, read and write.
    bool SeekTo(int64_t position) { return position >= 0 && Seek(position) == position; }
    bool ReadFully(void* dst, int32_t count);
    bool WriteFully(const void* src, int32_t count);
};
