#include "tags/stream/TagFileStream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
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
            m_writable = mode != 0;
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
    if (m_originalFd < 0 && count > 0 && !Stage(0, 0, 0))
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
    if (m_fd < 0 || length < 0)
        return -1;
    if (m_originalFd < 0 && length != GetSize() && !Stage(0, 0, 0))
        return -1;
    if (::ftruncate(m_fd, off_t(length)) != 0)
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

namespace {

// Copies inside the kernel where it can (no trip through user memory), else by
// blocks. Offsets are explicit: neither descriptor's position moves.
bool copyRange(int from, int to, int64_t offset, int64_t length, int64_t toOffset)
{
    bool kernelCopy = true;
    std::vector<char> buffer;
    while (length > 0) {
        if (kernelCopy) {
            loff_t in = offset, out = toOffset;
            const ssize_t n = ::copy_file_range(from, &in, to, &out, size_t(std::min<int64_t>(length, 1 << 30)), 0);
            if (n > 0) {
                offset += n;
                toOffset += n;
                length -= n;
                continue;
            }
            if (n == 0)
                return false; // the source ended early
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL)
                return false;
            kernelCopy = false;
            buffer.resize(1 << 16);
        }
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

void splitPath(const std::string& path, std::string* dir, std::string* name)
{
    const size_t slash = path.rfind('/');
    *dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    if (dir->empty())
        *dir = "/";
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

const char kStagedMark[] = ".sonavex-";
constexpr size_t kStagedSuffix = 6; // the characters mkostemp fills in

} // namespace

std::string TagFileStream::StagedPrefix() const
{
    std::string dir, name;
    splitPath(m_path, &dir, &name);
    // Room for the dot, the mark and the random part within one file name.
    const size_t room = NAME_MAX - 1 - (sizeof kStagedMark - 1) - kStagedSuffix;
    if (name.size() > room) {
        size_t cut = room;
        while (cut > 0 && (uint8_t(name[cut]) & 0xC0) == 0x80)
            --cut; // never split a UTF-8 sequence
        name.resize(cut);
    }
    return dir + "/." + name + kStagedMark;
}

void TagFileStream::RemoveLeftovers() const
{
    std::string dir, prefix;
    splitPath(StagedPrefix(), &dir, &prefix);
    DIR* folder = ::opendir(dir.c_str());
    if (!folder)
        return;
    while (const dirent* entry = ::readdir(folder)) {
        const size_t length = std::strlen(entry->d_name);
        if (length == prefix.size() + kStagedSuffix && std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}

bool TagFileStream::Stage(int64_t offset, int64_t oldLength, int64_t newLength)
{
    if (m_fd < 0 || !m_writable)
        return false;
    const int64_t size = GetSize();
    if (size < 0 || offset < 0 || oldLength < 0 || newLength < 0 || offset + oldLength > size)
        return false;
    const bool fromOriginal = m_originalFd < 0;
    if (fromOriginal)
        RemoveLeftovers();

    std::string templ = StagedPrefix() + "XXXXXX";
    const int tmp = ::mkostemp(&templ[0], O_CLOEXEC);
    if (tmp < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(m_fd, &st) == 0 && ::fchmod(tmp, st.st_mode & 07777) == 0;
    if (ok && oldLength == newLength) {
        // A whole copy: shares the blocks where the file system can (reflink).
        if (::ioctl(tmp, FICLONE, m_fd) != 0)
            ok = copyRange(m_fd, tmp, 0, size, 0);
    } else if (ok) {
        const int64_t kept = std::min(oldLength, newLength);
        ok = copyRange(m_fd, tmp, 0, offset + kept, 0);
        ok = ok && ::ftruncate(tmp, off_t(offset + newLength)) == 0; // the grown part reads as zeros
        ok = ok && copyRange(m_fd, tmp, offset + oldLength, size - offset - oldLength, offset + newLength);
        ok = ok && ::ftruncate(tmp, off_t(size - oldLength + newLength)) == 0;
    }
    const off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    ok = ok && position >= 0 && ::lseek(tmp, position, SEEK_SET) == position;
    if (!ok) {
        ::close(tmp);
        ::unlink(templ.c_str());
        return false;
    }
    if (fromOriginal) {
        m_originalFd = m_fd;
    } else {
        ::close(m_fd);
        ::unlink(m_stagedPath.c_str());
    }
    m_fd = tmp;
    m_stagedPath = templ;
    return true;
}

int32_t TagFileStream::StageRegionResize(int64_t offset, int64_t oldLength, int64_t newLength)
{
    return Stage(offset, oldLength, newLength) ? 1 : -1;
}

int32_t TagFileStream::CommitChanges()
{
    if (m_originalFd < 0)
        return 0;
    if (::fsync(m_fd) != 0 || ::rename(m_stagedPath.c_str(), m_path.c_str()) != 0) {
        DiscardChanges();
        return -1;
    }
    // The rename itself reaches the disk with the folder.
    std::string dir, name;
    splitPath(m_path, &dir, &name);
    const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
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
