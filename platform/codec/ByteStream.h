// CodecStream: a random-access byte source or sink (file, memory or window of another stream).
#pragma once

#include "platform/codec/CodecObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace codrava {

class StreamCipher;

class ByteStream : public CodecObject {
public:
    static constexpr Kind kKind = Kind::Stream;

    static ByteStream* openFile(const std::string& path, bool write);
    // Whether openFile(path, true) can be expected to succeed, without touching the path.
    static bool canCreateFile(const std::string& path);
    // Whether both paths name one existing file (by device and inode, whatever the names).
    static bool sameFile(const std::string& a, const std::string& b);
    // Whether this stream reads the existing file at path.
    virtual bool readsFile(const std::string& path);
    static ByteStream* memory(const void* data, int64_t size, bool copy);
    static ByteStream* sub(const Ref<ByteStream>& parent, int64_t offset, int64_t length);
    ~ByteStream() override;

    // Tells a read that waits for data (a pipe) to give up.
    using AbortTest = std::function<bool()>;

    // Positioned access, deciphered or enciphered with the key selector. Consumers
    // keep their own positions; only read() and tell() use the stream's cursor.
    int64_t readAt(int64_t position, void* buffer, int64_t count, const AbortTest& aborted = {});
    int64_t writeAt(int64_t position, const void* data, int64_t count);
    int64_t size();
    bool writable() const { return m_writable; }
    // False for a pipe, which is read once from its start to its end.
    virtual bool seekable() const { return true; }

    int64_t read(void* buffer, int64_t count);
    int64_t write(const void* data, int64_t count, int64_t position);
    int64_t tell();

    void setKeySelector(uint32_t selector);

protected:
    explicit ByteStream(bool writable);
    virtual int64_t rawRead(int64_t position, void* buffer, int64_t count, const AbortTest& aborted) = 0;
    virtual int64_t rawWrite(int64_t position, const void* data, int64_t count) = 0;
    virtual int64_t rawSize() = 0;

private:
    bool m_writable;
    std::mutex m_mutex; // cursor and cipher
    int64_t m_cursor = 0;
    std::shared_ptr<StreamCipher> m_cipher;
};

} // namespace codrava
