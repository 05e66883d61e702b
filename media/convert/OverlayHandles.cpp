/*
 * Retains the incoming handle before releasing the held one, so assigning a record's handle to
 * itself keeps the object alive. Release also nulls the field, so a second release does nothing.
 */
#include "media/convert/OverlayHandles.h"

namespace RN_MEDIA_COM {

void OverlayHandles::assign(CodecStream& held, CodecStream from)
{
    if (from)
        from = Stream_Retain(from);
    release(held);
    held = from;
}

void OverlayHandles::assign(CodecPlayer& held, CodecPlayer from)
{
    if (from)
        from = static_cast<CodecPlayer>(Object_Retain(from));
    release(held);
    held = from;
}

void OverlayHandles::release(CodecStream& held)
{
    if (held)
        Stream_Release(held);
    held = nullptr;
}

void OverlayHandles::release(CodecPlayer& held)
{
    if (held)
        Object_Release(held);
    held = nullptr;
}

} // namespace RN_MEDIA_COM
