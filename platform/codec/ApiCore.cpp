// The C interface: global calls, any handle, byte streams.
#include "platform/codec/Codrava.h"

#include "platform/codec/ByteStream.h"
#include "platform/codec/ConverterGate.h"
#include "platform/codec/LibraryState.h"

using namespace codrava;

// Both arguments are ignored and the call always reports success.
int Codec_Init(int, int)
{
    return 1;
}

void Codec_SetWorkDirectory(const char* folder)
{
    LibraryState::setWorkDirectory(folder ? folder : "");
}

// Null values or a count that is not positive pass an empty list to LibraryState.
void Codec_SetGlobalParams(const int32_t* values, int count)
{
    std::vector<int> v;
    if (values && count > 0)
        v.assign(values, values + count);
    LibraryState::setGlobalParams(v);
}

void Codec_SetMaxConverters(int n)
{
    ConverterGate::instance().setLimit(n);
}

// The converter gate is woken only when the interrupt is switched on, not when it is switched off.
void Codec_SetInterrupt(int on)
{
    LibraryState::setInterrupt(on != 0);
    if (on)
        ConverterGate::instance().wake();
}

namespace {

// Pictures, sample blocks and tag values belong to the handle that made them and
// are given back through it, never through a reference count of the caller.
CodecObject* acquireCounted(void* object)
{
    // acquireAny adds a reference. For pictures, sample blocks and tag values it is dropped again
    // at once and null is returned, so the retain and release calls below do nothing for those
    // kinds.
    CodecObject* o = CodecObject::acquireAny(object);
    if (o && (o->kind() == Kind::Picture || o->kind() == Kind::SampleBlock || o->kind() == Kind::TagValue)) {
        o->release();
        return nullptr;
    }
    return o;
}

} // namespace

// The reference taken by the lookup is kept as the caller's new one. An unknown or excluded object
// gives null.
void* Object_Retain(void* object)
{
    return acquireCounted(object) ? object : nullptr; // the lookup's reference is the new one
}

void Object_Release(void* object)
{
    // Two releases: one for the caller's reference and one for the reference the lookup just
    // added.
    if (CodecObject* o = acquireCounted(object)) {
        o->release(); // the caller's reference
        o->release(); // the lookup's
    }
}

void Object_Interrupt(void* object, int on)
{
    // Unlike retain and release, this accepts objects of every kind.
    if (CodecObject* o = CodecObject::acquireAny(object)) {
        o->setInterrupted(on != 0);
        o->release();
    }
}

CodecStream Stream_OpenFile(const char* path, int mode)
{
    // Only modes 0 and 1 are accepted, and mode 1 passes true to ByteStream::openFile.
    if (!path || (mode != 0 && mode != 1))
        return nullptr;
    ByteStream* s = ByteStream::openFile(path, mode == 1);
    return s ? publishHandle<CodecStream>(s) : nullptr;
}

// -1 marks an unknown handle here and in the other stream calls.
int64_t Stream_Read(CodecStream stream, void* buffer, int64_t count)
{
    auto s = lookup<ByteStream>(stream);
    return s ? s->read(buffer, count) : -1;
}

int64_t Stream_Write(CodecStream stream, const void* data, int64_t count, int64_t position)
{
    auto s = lookup<ByteStream>(stream);
    return s ? s->write(data, count, position) : -1;
}

int64_t Stream_Tell(CodecStream stream, int)
{
    auto s = lookup<ByteStream>(stream);
    return s ? s->tell() : -1;
}

int64_t Stream_GetSize(CodecStream stream)
{
    auto s = lookup<ByteStream>(stream);
    return s ? s->size() : -1;
}

// A sub-stream can be made only from a parent that resolves; the offset and length are handed to
// ByteStream::sub without checks here.
CodecStream Stream_CreateSub(CodecStream parent, int64_t offset, int64_t length)
{
    auto p = lookup<ByteStream>(parent);
    ByteStream* s = p ? ByteStream::sub(p, offset, length) : nullptr;
    return s ? publishHandle<CodecStream>(s) : nullptr;
}

CodecStream Stream_CreateMemory(const void* data, int64_t size, int copy)
{
    ByteStream* s = ByteStream::memory(data, size, copy != 0);
    return s ? publishHandle<CodecStream>(s) : nullptr;
}

void Stream_SetKeySelector(CodecStream stream, uint32_t keySelector)
{
    if (auto s = lookup<ByteStream>(stream))
        s->setKeySelector(keySelector);
}

// The lookup checks the kind, so a handle that is not a stream gives null and gains no reference.
CodecStream Stream_Retain(CodecStream stream)
{
    ByteStream* s = static_cast<ByteStream*>(CodecObject::acquire(stream, ByteStream::kKind));
    return s ? stream : nullptr;
}

void Stream_Release(CodecStream stream)
{
    if (CodecObject* s = CodecObject::acquire(stream, ByteStream::kKind)) {
        s->release();
        s->release();
    }
}
