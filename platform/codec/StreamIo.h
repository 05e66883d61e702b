// Engine I/O over CodecStreams, and the interrupt test every blocking call uses.
#pragma once

#include "platform/codec/ByteStream.h"

struct AVIOContext;
struct AVIOInterruptCB;

namespace codrava {

class StreamIo {
public:
    // An I/O context reading (or writing) the stream from its offset 0 through
    // a position of its own; owner's interrupt flag aborts it.
    static AVIOContext* open(const Ref<ByteStream>& stream, bool write, const CodecObject* owner);
    static void close(AVIOContext*& io);

    // True when the owner was asked to interrupt, or the library while the owner heeds it.
    static bool aborted(const CodecObject* owner);
    static AVIOInterruptCB interruptFor(const CodecObject* owner);
};

} // namespace codrava
