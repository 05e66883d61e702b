#pragma once

#include <cstdint>
#include <string>

class ITagStream;

// Makes the byte range [offset, offset + oldLength) of a stream newLength bytes long;
// everything behind it moves. The bytes of the new region are for the caller to
// write. 0 or -1; on a file stream the move is staged beside the original (see
// TagFileStream) so a failure leaves the file as it was.
int32_t ResizeStreamRegion(ITagStream* stream, int64_t offset, int32_t oldLength, int32_t newLength);

// The same, then adds pageDelta to the sequence number of every later page of the
// Ogg logical stream `serial`, with a fresh page checksum.
int32_t ResizeOggRegion(ITagStream* stream, int64_t offset, int32_t oldLength, int32_t newLength,
                        int32_t serial, int32_t pageDelta);

// Renumbers pages of `serial` from `from` to the end of the stream; 0 or -1.
int32_t RenumberOggPages(ITagStream* stream, int64_t from, int32_t serial, int32_t pageDelta);

// Replaces the region [offset, offset + oldLength) by `bytes`: a resize followed by
// the write of the new content. 0 or -1.
int32_t WriteStreamRegion(ITagStream* stream, int64_t offset, int32_t oldLength, const void* bytes, int32_t length);

// Reads `length` bytes at `offset` into `out`; false when they are not all there.
bool ReadStreamBytes(ITagStream* stream, int64_t offset, int64_t length, std::string* out);
