/*
 * Wraps a file, named pipe, memory block or window of another stream behind one positioned read
 * and write interface. Each kind supplies only rawRead, rawWrite and rawSize. The base readAt and
 * writeAt check arguments, then decipher or encipher by absolute position with the cipher that
 * setKeySelector installs. read, write and tell add a shared cursor on top of these positioned
 * calls.
 */
#include "platform/codec/ByteStream.h"

#include "platform/codec/FailureNote.h"
#include "platform/codec/StreamCipher.h"

#include <algorithm>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace codrava {

namespace {

// A regular file read and written with pread and pwrite, so callers at different positions never
// share or move a file offset.
class FileStream final : public ByteStream {
public:
    FileStream(int fd, bool writable) : ByteStream(writable), m_fd(fd) {}
    ~FileStream() override { ::close(m_fd); }

protected:
    // Loops because pread may return fewer bytes than asked. A zero return is the file's end, so a
    // short count there is normal. An error after some bytes reports those bytes; an error with
    // none reports -1.
    int64_t rawRead(int64_t position, void* buffer, int64_t count, const AbortTest&) override
    {
        int64_t done = 0;
        while (done < count) {
            ssize_t n = ::pread(m_fd, static_cast<char*>(buffer) + done, size_t(count - done), position + done);
            if (n < 0) {
                noteSystemFailure(errno);
                return done > 0 ? done : -1;
            }
            if (n == 0)
                break;
            done += n;
        }
        return done;
    }
    int64_t rawWrite(int64_t position, const void* data, int64_t count) override
    {
        int64_t done = 0;
        while (done < count) {
            ssize_t n = ::pwrite(m_fd, static_cast<const char*>(data) + done, size_t(count - done), position + done);
            // pwrite giving 0 makes no progress, so it is reported as a full disk rather than
            // looping forever.
            if (n <= 0) {
                // Kept in errno for the caller, which hands it on to the engine.
                const int code = n < 0 ? errno : ENOSPC;
                noteSystemFailure(code);
                errno = code;
                return -1;
            }
            done += n;
        }
        return done;
    }
    int64_t rawSize() override
    {
        // Seeking to the end moves the descriptor's offset, which pread and pwrite ignore, so
        // positioned access is unaffected.
        off_t end = ::lseek(m_fd, 0, SEEK_END);
        return end < 0 ? -1 : int64_t(end);
    }

public:
    bool readsFile(const std::string& path) override
    {
        struct stat mine, other;
        // Compares device and inode, so links and different spellings of one path still match.
        return ::fstat(m_fd, &mine) == 0 && ::stat(path.c_str(), &other) == 0 && mine.st_dev == other.st_dev
            && mine.st_ino == other.st_ino;
    }

private:
    int m_fd;
};

// A named pipe: read once in order, waiting for its writer in short slices so that
// the reader's interrupt ends the wait.
class PipeStream final : public ByteStream {
public:
    explicit PipeStream(int fd) : ByteStream(false), m_fd(fd) {}
    ~PipeStream() override { ::close(m_fd); }
    bool seekable() const override { return false; }

protected:
    // Only the next unread position is accepted, because a pipe cannot go back. A read returns as
    // soon as some bytes arrive and may give fewer than count. Each 50 ms poll slice rechecks
    // aborted, so a silent writer never holds the reader longer than that. An interrupted poll
    // just tries again.
    int64_t rawRead(int64_t position, void* buffer, int64_t count, const AbortTest& aborted) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (position != m_offset)
            return -1;
        while (count > 0) {
            if (aborted && aborted())
                return -1;
            pollfd p{m_fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, 50);
            if (ready < 0 && errno != EINTR)
                return -1;
            if (ready <= 0)
                continue;
            const ssize_t n = ::read(m_fd, buffer, size_t(count));
            if (n > 0) {
                m_offset += n;
                return n;
            }
            if (n == 0)
                return 0; // the writer closed its end
            // The descriptor stays non-blocking, so EAGAIN after a ready poll simply means waiting
            // again.
            if (errno != EAGAIN && errno != EINTR)
                return -1;
        }
        return 0;
    }
    int64_t rawWrite(int64_t, const void*, int64_t) override { return -1; }
    int64_t rawSize() override { return -1; }

private:
    std::mutex m_mutex;
    int m_fd;
    int64_t m_offset = 0;
};

class MemoryStream final : public ByteStream {
public:
    // Only a copied block is writable. A borrowed block is read in place and must outlive the
    // stream. A null borrowed pointer with size 0 reads as the empty owned buffer.
    MemoryStream(const void* data, int64_t size, bool copy) : ByteStream(copy)
    {
        if (copy) {
            m_own.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        } else {
            m_borrowed = static_cast<const uint8_t*>(data);
            m_borrowedSize = size;
        }
    }

protected:
    int64_t rawRead(int64_t position, void* buffer, int64_t count, const AbortTest&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const uint8_t* bytes = m_borrowed ? m_borrowed : m_own.data();
        const int64_t total = m_borrowed ? m_borrowedSize : int64_t(m_own.size());
        // Reading at or past the end gives 0 rather than -1, as at a file's end.
        if (position < 0 || position >= total)
            return 0;
        const int64_t n = std::min(count, total - position);
        std::memcpy(buffer, bytes + position, size_t(n));
        return n;
    }
    int64_t rawWrite(int64_t position, const void* data, int64_t count) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_borrowed || position < 0)
            return -1;
        // A write past the end grows the buffer, and any gap before the position is filled with
        // zeros.
        if (size_t(position + count) > m_own.size())
            m_own.resize(size_t(position + count));
        std::memcpy(m_own.data() + position, data, size_t(count));
        return count;
    }
    int64_t rawSize() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_borrowed ? m_borrowedSize : int64_t(m_own.size());
    }

private:
    std::mutex m_mutex;
    std::vector<uint8_t> m_own;
    const uint8_t* m_borrowed = nullptr;
    int64_t m_borrowedSize = 0;
};

// A window of the parent starting at m_offset. A length of 0 means the window runs to the parent's
// end. Reads and writes go through the parent's readAt and writeAt, so the parent's cipher
// applies, and this stream's own cipher, if set, applies on top.
class SubStream final : public ByteStream {
public:
    SubStream(const Ref<ByteStream>& parent, int64_t offset, int64_t length)
        : ByteStream(parent->writable()), m_parent(parent), m_offset(offset), m_length(length) {}
    bool seekable() const override { return m_parent->seekable(); }

protected:
    int64_t rawRead(int64_t position, void* buffer, int64_t count, const AbortTest& aborted) override
    {
        // Example: length 100, position 90, count 20 gives 10 bytes; position 120 gives 0.
        if (m_length > 0)
            count = std::max<int64_t>(0, std::min(count, m_length - position));
        return count == 0 ? 0 : m_parent->readAt(m_offset + position, buffer, count, aborted);
    }
    int64_t rawWrite(int64_t position, const void* data, int64_t count) override
    {
        if (m_length > 0 && position + count > m_length)
            return -1;
        return m_parent->writeAt(m_offset + position, data, count);
    }
    bool readsFile(const std::string& path) override { return m_parent->readsFile(path); }

    int64_t rawSize() override
    {
        if (m_length > 0)
            return m_length;
        const int64_t parentSize = m_parent->size();
        // Example: parent of 1000 bytes, offset 1200, open-ended window: the size is 0, not
        // negative.
        return parentSize < 0 ? -1 : std::max<int64_t>(0, parentSize - m_offset);
    }

private:
    Ref<ByteStream> m_parent;
    int64_t m_offset;
    int64_t m_length;
};

} // namespace

ByteStream::ByteStream(bool writable) : CodecObject(kKind), m_writable(writable) {}

ByteStream::~ByteStream() = default;

ByteStream* ByteStream::openFile(const std::string& path, bool write)
{
    if (path.empty())
        return nullptr;
    // Reading never blocks in the open itself: a pipe without a writer waits in its reads,
    // where an interrupt can end the wait.
    const int flags = write ? (O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC) : (O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // New files get mode 0644 before the umask, and an existing file is emptied.
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        noteSystemFailure(errno);
        return nullptr;
    }
    struct stat st;
    // A FIFO keeps O_NONBLOCK, which PipeStream's poll loop relies on. A failed fstat falls
    // through to FileStream.
    if (!write && ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode))
        return new PipeStream(fd);
    // Regular files go back to blocking reads so that pread waits for the disk.
    if (!write)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return new FileStream(fd, write);
}

bool ByteStream::canCreateFile(const std::string& path)
{
    if (path.empty() || path.back() == '/')
        return false;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0)
        return S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
    const size_t slash = path.rfind('/');
    // Example: "song.mp3" checks ".", "/song.mp3" checks "/", and "music/a.mp3" checks "music".
    // Creating needs write and search rights on that folder.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool ByteStream::sameFile(const std::string& a, const std::string& b)
{
    struct stat first, second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

bool ByteStream::readsFile(const std::string&) { return false; }

ByteStream* ByteStream::memory(const void* data, int64_t size, bool copy)
{
    // Null data is allowed only when size is 0.
    if ((!data && size > 0) || size < 0)
        return nullptr;
    return new MemoryStream(data, size, copy);
}

ByteStream* ByteStream::sub(const Ref<ByteStream>& parent, int64_t offset, int64_t length)
{
    if (!parent || offset < 0 || length < 0)
        return nullptr;
    return new SubStream(parent, offset, length);
}

int64_t ByteStream::readAt(int64_t position, void* buffer, int64_t count, const AbortTest& aborted)
{
    if (position < 0 || count < 0 || (!buffer && count > 0))
        return -1;
    const int64_t n = rawRead(position, buffer, count, aborted);
    // The cipher is copied out under the lock, so a concurrent setKeySelector neither changes it
    // mid-call nor destroys the one in use.
    std::shared_ptr<StreamCipher> cipher;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        cipher = m_cipher;
    }
    // Only the bytes actually read are deciphered, keyed by their absolute position, so any split
    // of reads gives the same plaintext.
    if (n > 0 && cipher)
        cipher->apply(position, static_cast<uint8_t*>(buffer), size_t(n));
    return n;
}

int64_t ByteStream::writeAt(int64_t position, const void* data, int64_t count)
{
    if (!m_writable || position < 0 || count < 0 || (!data && count > 0))
        return -1;
    std::shared_ptr<StreamCipher> cipher;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        cipher = m_cipher;
    }
    if (!cipher)
        return rawWrite(position, data, count);
    // Enciphers a copy, so the caller's buffer stays plaintext.
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + count);
    cipher->apply(position, copy.data(), copy.size());
    return rawWrite(position, copy.data(), count);
}

int64_t ByteStream::size() { return rawSize(); }

int64_t ByteStream::read(void* buffer, int64_t count)
{
    int64_t at;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        at = m_cursor;
    }
    // The cursor moves only on a positive count; an error or the end leaves it where it was.
    const int64_t n = readAt(at, buffer, count);
    if (n > 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cursor = at + n;
    }
    return n;
}

int64_t ByteStream::write(const void* data, int64_t count, int64_t position)
{
    // A negative position means writing at the cursor; either way the cursor ends just after the
    // bytes written.
    int64_t at = position;
    if (at < 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        at = m_cursor;
    }
    const int64_t n = writeAt(at, data, count);
    if (n > 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cursor = at + n;
    }
    return n;
}

int64_t ByteStream::tell()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cursor;
}

void ByteStream::setKeySelector(uint32_t selector)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Selector 0 turns ciphering off; any other value builds a new cipher, which restarts from
    // that selector.
    if (selector == 0)
        m_cipher.reset();
    else
        m_cipher = std::make_shared<StreamCipher>(selector);
}

} // namespace codrava
