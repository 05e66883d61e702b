#pragma once

#include "platform/codec/Codrava.h"

#include <utility>

// One counted reference on a codec-library object: copying retains, assignment retains the
// new object before releasing the old one, destruction releases. Traits name the pair of
// calls of the object's kind (QCodecStreamRef for streams, QCodecObjectRef for players and
// media objects, QCodecPlayerRef for a player kept with its own type, QCodecTrackRef for
// program-fed tracks).
template <class Traits>
class QCodecRef
{
public:
    using Handle = typename Traits::Handle;

    QCodecRef() = default;
    QCodecRef(const QCodecRef& other) : m_handle(Traits::retain(other.m_handle)) {}
    QCodecRef(QCodecRef&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    ~QCodecRef() { Traits::release(m_handle); }

    QCodecRef& operator=(const QCodecRef& other)
    {
        if (this != &other)
            reset(Traits::retain(other.m_handle));
        return *this;
    }
    QCodecRef& operator=(QCodecRef&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_handle, nullptr));
        return *this;
    }

    // Takes a reference of its own on the handle (none for null).
    static QCodecRef retained(Handle handle) { return QCodecRef(Traits::retain(handle)); }
    // Takes over the caller's reference, as from a create call.
    static QCodecRef adopted(Handle handle) { return QCodecRef(handle); }
    // For a record's plain handle field that keeps a reference of its own: points it at another
    // object (or none), retaining the new one before the old one is released.
    static void assign(Handle& held, Handle from)
    {
        Handle old = std::exchange(held, Traits::retain(from));
        Traits::release(old);
    }

    // Releases the reference held and holds none.
    void clear() { reset(nullptr); }
    // Hands the reference held to the caller, as a create call would, and holds none.
    Handle take() { return std::exchange(m_handle, nullptr); }
    Handle get() const { return m_handle; }
    operator Handle() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    explicit QCodecRef(Handle handle) : m_handle(handle) {}

    void reset(Handle handle)
    {
        Handle old = std::exchange(m_handle, handle);
        Traits::release(old);
    }

    Handle m_handle = nullptr;
};

struct QCodecStreamTraits {
    using Handle = CodecStream;
    static Handle retain(Handle h) { return h ? Stream_Retain(h) : nullptr; }
    static void release(Handle h)
    {
        if (h)
            Stream_Release(h);
    }
};

struct QCodecObjectTraits {
    using Handle = void*;
    static Handle retain(Handle h) { return h ? Object_Retain(h) : nullptr; }
    static void release(Handle h)
    {
        if (h)
            Object_Release(h);
    }
};

struct QCodecPlayerTraits {
    using Handle = CodecPlayer;
    static Handle retain(Handle h) { return static_cast<Handle>(QCodecObjectTraits::retain(h)); }
    static void release(Handle h) { QCodecObjectTraits::release(h); }
};

struct QCodecTrackTraits {
    using Handle = CodecTrack;
    static Handle retain(Handle h) { return h ? Track_Retain(h) : nullptr; }
    static void release(Handle h)
    {
        if (h)
            Track_Release(h);
    }
};

using QCodecStreamRef = QCodecRef<QCodecStreamTraits>;
using QCodecObjectRef = QCodecRef<QCodecObjectTraits>;
using QCodecPlayerRef = QCodecRef<QCodecPlayerTraits>;
using QCodecTrackRef = QCodecRef<QCodecTrackTraits>;
