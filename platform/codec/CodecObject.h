// Common header of every Codrava handle: kind, reference count, interrupt flag.
#pragma once

#include <atomic>
#include <cstdint>

namespace codrava {

enum class Kind : uint32_t {
    Stream = 1, Info, Packet, Picture, Params, Converter, Merger,
    Track, Frame, SampleBlock, TagValue, Recognizer, DeviceList,
    Geometry
};

class CodecObject {
public:
    explicit CodecObject(Kind kind);
    virtual ~CodecObject();
    CodecObject(const CodecObject&) = delete;
    CodecObject& operator=(const CodecObject&) = delete;

    Kind kind() const { return m_kind; }
    // The value handed out as the handle: the object itself, or for the kinds the
    // system reads as memory, the address of their bytes.
    virtual const void* handle() const { return this; }

    void retain() { m_refs.fetch_add(1, std::memory_order_relaxed); }
    bool retainIfAlive();
    void release();

    virtual void setInterrupted(bool on) { m_interrupted.store(on); }
    bool interrupted() const { return m_interrupted.load(); }
    // Whether the library-wide interrupt ends this object's work too. It is meant for
    // opens and reads that block; a running recording or conversion turns it off and
    // then answers only to its own stop and interrupt.
    void setLibraryInterruptible(bool on) { m_libraryInterruptible.store(on); }
    bool libraryInterruptible() const { return m_libraryInterruptible.load(); }

    // Makes the object reachable through its handle; the object starts with one reference.
    static void publish(CodecObject* object);
    // The live object behind a handle, retained, or null when the handle is unknown,
    // released or of another kind. Kind 0 accepts any kind.
    static CodecObject* acquire(const void* handle, Kind kind);
    static CodecObject* acquireAny(const void* handle);

protected:
    // Called once the last reference is gone, before the object is deleted.
    virtual void lastReleased() {}

private:
    Kind m_kind;
    std::atomic<int> m_refs{1};
    std::atomic<bool> m_interrupted{false};
    std::atomic<bool> m_libraryInterruptible{true};
};

// Holds one reference for its lifetime.
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* adopted) : m_p(adopted) {}
    Ref(const Ref& o) : m_p(o.m_p) { if (m_p) m_p->retain(); }
    Ref(Ref&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    Ref& operator=(Ref o) noexcept { std::swap(m_p, o.m_p); return *this; }
    ~Ref() { if (m_p) m_p->release(); }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    static Ref retained(T* p) { if (p) p->retain(); return Ref(p); }

private:
    T* m_p = nullptr;
};

template <class T>
Ref<T> lookup(const void* handle)
{
    return Ref<T>(static_cast<T*>(CodecObject::acquire(handle, T::kKind)));
}

// Publishes a new object and returns its handle as the caller's reference.
template <class H, class T>
H publishHandle(T* object)
{
    CodecObject::publish(object);
    return reinterpret_cast<H>(const_cast<void*>(object->handle()));
}

} // namespace codrava
