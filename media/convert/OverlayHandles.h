#pragma once

#include "platform/codec/Codrava.h"

namespace RN_MEDIA_COM {

// The references an overlay record holds on the codec library's objects: taking
// another record's handle retains it before our old one is let go.
class OverlayHandles
{
public:
    static void assign(CodecStream& held, CodecStream from);
    static void assign(CodecPlayer& held, CodecPlayer from);
    static void release(CodecStream& held);
    static void release(CodecPlayer& held);
};

} // namespace RN_MEDIA_COM
