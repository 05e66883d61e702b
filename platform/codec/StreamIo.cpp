/*
 * Adapts a ByteStream to the engine's AVIOContext: each context owns a heap Cursor holding the
 * stream, a read or write position of its own and the owner whose interrupt flag is polled. The
 * read, write and seek callbacks move only that position; close() flushes, then frees the cursor,
 * buffer and context. aborted() is the interrupt test, also handed to the engine through
 * interruptFor().
 */
#include "platform/codec/StreamIo.h"

#include "platform/codec/LibraryState.h"

#include <cerrno>
#include <cstdio>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace codrava {

namespace {

constexpr int kBufferSize = 64 * 1024;

struct Cursor {
    Ref<ByteStream> stream;
    int64_t position = 0;
    const CodecObject* owner = nullptr;
};

int readPacket(void* opaque, uint8_t* buffer, int size)
{
    auto* c = static_cast<Cursor*>(opaque);
    if (StreamIo::aborted(c->owner))
        return AVERROR_EXIT;
    const CodecObject* owner = c->owner;
    // The predicate lets a blocking read stop once the owner is interrupted; a failure then
    // reports an exit rather than an I/O error.
    const int64_t n = c->stream->readAt(c->position, buffer, size, [owner] { return StreamIo::aborted(owner); });
    if (n < 0)
        return StreamIo::aborted(owner) ? AVERROR_EXIT : AVERROR(EIO);
    // A read of 0 bytes is reported as end of file rather than as an empty read.
    if (n == 0)
        return AVERROR_EOF;
    c->position += n;
    return int(n);
}

int writePacket(void* opaque, uint8_t* buffer, int size)
{
    // Writes are never interrupted: a stopped conversion still closes a whole file.
    auto* c = static_cast<Cursor*>(opaque);
    // errno is cleared so a stale value is not reported for this write; a short write counts as a
    // failure.
    errno = 0;
    const int64_t n = c->stream->writeAt(c->position, buffer, size);
    // The file system's reason ("No space left on device") is the engine's error from here on.
    if (n != size)
        return AVERROR(n < 0 && errno > 0 ? errno : EIO);
    c->position += n;
    return size;
}

int64_t seekTo(void* opaque, int64_t offset, int whence)
{
    auto* c = static_cast<Cursor*>(opaque);
    const int64_t size = c->stream->size();
    // The force flag is masked off; AVSEEK_SIZE asks only for the length and moves nothing.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size >= 0 ? size : AVERROR(ENOSYS);
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += c->position;
        break;
    case SEEK_END:
        if (size < 0)
            return AVERROR(ENOSYS);
        offset += size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    // Seeking from 4 by -10 gives -6 and fails; an offset past the end is accepted and only takes
    // effect on the next read or write.
    if (offset < 0)
        return AVERROR(EINVAL);
    c->position = offset;
    return offset;
}

int interruptCallback(void* opaque)
{
    return StreamIo::aborted(static_cast<const CodecObject*>(opaque)) ? 1 : 0;
}

} // namespace

AVIOContext* StreamIo::open(const Ref<ByteStream>& stream, bool write, const CodecObject* owner)
{
    if (!stream || (write && !stream->writable()))
        return nullptr;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (!buffer)
        return nullptr;
    auto* cursor = new Cursor{stream, 0, owner};
    AVIOContext* io = avio_alloc_context(buffer, kBufferSize, write ? 1 : 0, cursor,
                                         write ? nullptr : readPacket, write ? writePacket : nullptr, seekTo);
    if (!io) {
        av_free(buffer);
        delete cursor;
        return nullptr;
    }
    io->seekable = stream->seekable() ? AVIO_SEEKABLE_NORMAL : 0;
    return io;
}

void StreamIo::close(AVIOContext*& io)
{
    if (!io)
        return;
    if (io->write_flag)
        avio_flush(io);
    delete static_cast<Cursor*>(io->opaque);
    av_freep(&io->buffer);
    avio_context_free(&io);
}

bool StreamIo::aborted(const CodecObject* owner)
{
    if (!owner)
        return LibraryState::interrupted();
    return owner->interrupted() || (owner->libraryInterruptible() && LibraryState::interrupted());
}

AVIOInterruptCB StreamIo::interruptFor(const CodecObject* owner)
{
    AVIOInterruptCB cb;
    cb.callback = interruptCallback;
    cb.opaque = const_cast<CodecObject*>(owner);
    return cb;
}

} // namespace codrava
