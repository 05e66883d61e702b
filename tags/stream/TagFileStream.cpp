#include "tags/stream/TagFileStream.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string TagFileStream::Utf8Path(const wchar_t* path)
{
    std::string out;
    for (const wchar_t* p = path; *p; ++p) {
        const uint32_t c = static_cast<uint32_t>(*p);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | ((c >> 18) & 0x07));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

TagFileStream::TagFileStream(const wchar_t* path, int32_t mode, int32_t* result)
{
    int32_t res = -1;
    if (path && mode >= 0 && mode <= 2) {
        m_path = Utf8Path(path);
        const int flags = mode == 0 ? O_RDONLY : mode == 1 ? O_RDWR : (O_RDWR | O_CREAT | O_TRUNC);
        m_fd = ::open(m_path.c_str(), flags | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            // Renaming a staged copy must replace the file itself, not a link to it.
            char resolved[PATH_MAX];
            if (::realpath(m_path.c_str(), resolved))
                m_path = resolved;
            res = 0;
        }
    }
    if (result)
        *result = res;
}

TagFileStream::~TagFileStream()
{
    DiscardChanges();
    if (m_fd >= 0)
        ::close(m_fd);
}

int32_t TagFileStream::Read(void* dst, int32_t count)
{
    if (m_fd < 0 || count < 0)
        return -1;
    ssize_t n;
    do {
        n = ::read(m_fd, dst, size_t(count));
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : int32_t(n);
}

int32_t TagFileStream::Write(const void* src, int32_t count)
{
    if (m_fd < 0 || count < 0)
        return -1;
    ssize_t n;
    do {
        n = ::write(m_fd, src, size_t(count));
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : int32_t(n);
}

int64_t TagFileStream::GetSize()
{
    if (m_fd < 0)
        return -1;
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return -1;
    return int64_t(st.st_size);
}

int64_t TagFileStream::SetSize(int64_t length)
{
    if (m_fd < 0 || length < 0 || ::ftruncate(m_fd, off_t(length)) != 0)
        return -1;
    return int64_t(::lseek(m_fd, 0, SEEK_END));
}

int64_t TagFileStream::Tell()
{
    return m_fd < 0 ? -1 : int64_t(::lseek(m_fd, 0, SEEK_CUR));
}

int64_t TagFileStream::Seek(int64_t position)
{
    if (m_fd < 0 || position < 0)
        return -1;
    return int64_t(::lseek(m_fd, off_t(position), SEEK_SET));
}

bool TagFileStream::CopyRange(int from, int to, int64_t offset, int64_t length, int64_t toOffset)
{
    std::vector<char> buffer(1 << 16);
    while (length > 0) {
        const size_t chunk = size_t(std::min<int64_t>(length, int64_t(buffer.size())));
        const ssize_t got = ::pread(from, buffer.data(), chunk, off_t(offset));
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            return false;
        }
        ssize_t done = 0;
        while (done < got) {
            const ssize_t put = ::pwrite(to, buffer.data() + done, size_t(got - done), off_t(toOffset + done));
            if (put <= 0) {
                if (put < 0 && errno == EINTR)
                    continue;
                return false;
            }
            done += put;
        }
        offset += got;
        toOffset += got;
        length -= got;
    }
    return true;
}

int32_t TagFileStream::StageRegionResize(int64_t offset, int64_t oldLength, int64_t newLength)
{
    if (m_fd < 0)
        return -1;
    if (m_originalFd >= 0)
        return 0; // already private: the caller moves the bytes in place
    const int64_t size = GetSize();
    if (size < 0 || offset < 0 || oldLength < 0 || newLength < 0 || offset + oldLength > size)
        return -1;

    const size_t slash = m_path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : m_path.substr(0, slash);
    const std::string name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
    std::string templ = dir + "/." + name + ".XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    const int tmp = ::mkostemp(buf.data(), O_CLOEXEC);
    if (tmp < 0)
        return -1;
    const std::string tmpPath(buf.data());

    struct stat st;
    bool ok = ::fstat(m_fd, &st) == 0 && ::fchmod(tmp, st.st_mode & 07777) == 0;
    const int64_t kept = std::min(oldLength, newLength);
    ok = ok && CopyRange(m_fd, tmp, 0, offset + kept, 0);
    ok = ok && ::ftruncate(tmp, off_t(offset + newLength)) == 0; // the grown part reads as zeros
    ok = ok && CopyRange(m_fd, tmp, offset + oldLength, size - offset - oldLength, offset + newLength);
    ok = ok && ::ftruncate(tmp, off_t(size - oldLength + newLength)) == 0;
    if (!ok) {
        ::close(tmp);
        ::unlink(tmpPath.c_str());
        return -1;
    }
    m_originalFd = m_fd;
    m_fd = tmp;
    m_stagedPath = tmpPath;
    return 1;
}

int32_t TagFileStream::CommitChanges()
{
    if (m_originalFd < 0)
        return 0;
    if (::fsync(m_fd) != 0 || ::rename(m_stagedPath.c_str(), m_path.c_str()) != 0) {
        DiscardChanges();
        return -1;
    }
    ::close(m_originalFd);
    m_originalFd = -1;
    m_stagedPath.clear();
    return 0;
}

void TagFileStream::DiscardChanges()
{
    if (m_originalFd < 0)
        return;
    ::close(m_fd);
    ::unlink(m_stagedPath.c_str());
    m_fd = m_originalFd;
    m_originalFd = -1;
    m_stagedPath.clear();
}
