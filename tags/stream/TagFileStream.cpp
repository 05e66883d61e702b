#include "tags/stream/TagFileStream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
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

const char kSideMark[] = ".sonavex-";
const char kJournalMagic[8] = {'S', 'V', 'X', 'J', 'R', 'N', 'L', '1'};

void (*g_tagStepHook)(TagFileStream::Step) = nullptr;

void reachStep(TagFileStream::Step step)
{
    if (g_tagStepHook)
        g_tagStepHook(step);
}

uint64_t fnv1a(const void* data, size_t length, uint64_t hash = 14695981039346656037ull)
{
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ p[i]) * 1099511628211ull;
    return hash;
}

void putLe(std::string* out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        *out += char(uint8_t(value >> (8 * i)));
}

// Reads journal fields in order; any read past the end marks the whole parse failed.
struct JournalReader
{
    const std::string& data;
    size_t at = 0;
    bool ok = true;
    uint64_t le(int bytes)
    {
        if (!ok || data.size() - at < size_t(bytes)) {
            ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= uint64_t(uint8_t(data[at + size_t(i)])) << (8 * i);
        at += size_t(bytes);
        return v;
    }
    std::string bytes(uint64_t length)
    {
        if (!ok || data.size() - at < length) {
            ok = false;
            return std::string();
        }
        at += length;
        return data.substr(at - length, length);
    }
};

bool preadFully(int fd, void* dst, size_t length, int64_t offset)
{
    auto* out = static_cast<char*>(dst);
    while (length > 0) {
        const ssize_t n = ::pread(fd, out, length, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        offset += n;
        length -= size_t(n);
    }
    return true;
}

bool pwriteFully(int fd, const void* src, size_t length, int64_t offset)
{
    auto* in = static_cast<const char*>(src);
    while (length > 0) {
        const ssize_t n = ::pwrite(fd, in, length, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        in += n;
        offset += n;
        length -= size_t(n);
    }
    return true;
}

bool lockFile(int fd, int operation)
{
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool readWholeFile(const std::string& path, std::string* out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        out->resize(size_t(st.st_size));
        ok = st.st_size == 0 || preadFully(fd, &(*out)[0], out->size(), 0);
    }
    ::close(fd);
    return ok;
}

// A journal: magic, the file's device and inode, its size before and after, the old
// bytes of every range the commit replaces, where the new bytes go and a hash of them
// (so a replay can tell a commit that had finished), and a checksum of all of it.
struct Journal
{
    uint64_t device = 0, inode = 0;
    int64_t oldSize = 0, newSize = 0;
    std::vector<std::pair<int64_t, std::string>> oldRanges;
    std::vector<std::pair<int64_t, uint32_t>> newRanges;
    uint64_t newHash = 0;

    std::string encode() const
    {
        std::string out(kJournalMagic, sizeof kJournalMagic);
        putLe(&out, device, 8);
        putLe(&out, inode, 8);
        putLe(&out, uint64_t(oldSize), 8);
        putLe(&out, uint64_t(newSize), 8);
        putLe(&out, oldRanges.size(), 4);
        for (const auto& r : oldRanges) {
            putLe(&out, uint64_t(r.first), 8);
            putLe(&out, r.second.size(), 4);
            out += r.second;
        }
        putLe(&out, newRanges.size(), 4);
        for (const auto& r : newRanges) {
            putLe(&out, uint64_t(r.first), 8);
            putLe(&out, r.second, 4);
        }
        putLe(&out, newHash, 8);
        putLe(&out, fnv1a(out.data(), out.size()), 8);
        return out;
    }

    bool decode(const std::string& data)
    {
        if (data.size() < sizeof kJournalMagic + 8 || std::memcmp(data.data(), kJournalMagic, sizeof kJournalMagic) != 0)
            return false;
        JournalReader in{data, sizeof kJournalMagic};
        device = in.le(8);
        inode = in.le(8);
        oldSize = int64_t(in.le(8));
        newSize = int64_t(in.le(8));
        for (uint64_t n = in.le(4); in.ok && n > 0; --n) {
            const int64_t offset = int64_t(in.le(8));
            oldRanges.emplace_back(offset, in.bytes(in.le(4)));
        }
        for (uint64_t n = in.le(4); in.ok && n > 0; --n) {
            const int64_t offset = int64_t(in.le(8));
            newRanges.emplace_back(offset, uint32_t(in.le(4)));
        }
        newHash = in.le(8);
        const size_t summed = in.at;
        return in.ok && in.le(8) == fnv1a(data.data(), summed) && in.at == data.size();
    }
};

} // namespace

void TagFileStream::SetStepHook(void (*hook)(Step step))
{
    g_tagStepHook = hook;
}

TagFileStream::TagFileStream(const wchar_t* path, int32_t mode, int32_t* result)
{
    int32_t res = -1;
    if (path && mode >= 0 && mode <= 2) {
        m_path = Utf8Path(path);
        const int flags = mode == 0 ? O_RDONLY : mode == 1 ? O_RDWR : (O_RDWR | O_CREAT);
        // Renaming a staged copy must replace the file itself, not a link to it, and
        // the name must still lead there after a change of the working folder. An
        // absolute name whose last part is no link needs no resolving (a linked folder
        // on the way is the same folder), which spares a call per part of the name.
        const bool absolute = !m_path.empty() && m_path[0] == '/';
        m_fd = absolute ? ::open(m_path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0666) : -1;
        if (m_fd < 0 && (!absolute || errno == ELOOP)) {
            m_fd = ::open(m_path.c_str(), flags | O_CLOEXEC, 0666);
            char resolved[PATH_MAX];
            if (m_fd >= 0 && ::realpath(m_path.c_str(), resolved))
                m_path = resolved;
        }
        if (m_fd >= 0) {
            m_writable = mode != 0;
            if (mode == 2) {
                // An emptied file has nothing a journal could restore.
                ::unlink(SidePath("journal").c_str());
                if (::ftruncate(m_fd, 0) == 0)
                    res = 0;
            } else {
                RecoverFromCrash(mode);
                res = 0;
            }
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

std::string TagFileStream::SidePath(const char* what) const
{
    std::string dir, name;
    splitPath(m_path, &dir, &name);
    // Room for the dot, the mark and the longest ending within one file name; a longer
    // name is cut and keeps a hash of the whole, so two long names share no side file.
    const size_t room = NAME_MAX - 1 - (sizeof kSideMark - 1) - std::strlen("journal");
    if (name.size() > room) {
        char hash[18];
        std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(fnv1a(name.data(), name.size())));
        size_t cut = room - 17;
        while (cut > 0 && (uint8_t(name[cut]) & 0xC0) == 0x80)
            --cut; // never split a UTF-8 sequence
        name.resize(cut);
        name += hash;
    }
    return dir + "/." + name + kSideMark + what;
}

void TagFileStream::RecoverFromCrash(int32_t mode)
{
    if (::access(SidePath("journal").c_str(), F_OK) != 0)
        return;
    // A read-only stream needs a writable descriptor of its own to put bytes back.
    const int fd = mode == 1 ? m_fd : ::open(m_path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    // A writer that is alive holds the lock: its journal is not a crash's.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ReplayJournal(fd);
        ::flock(fd, LOCK_UN);
    }
    if (fd != m_fd)
        ::close(fd);
}

void TagFileStream::ReplayJournal(int fd) const
{
    const std::string journalPath = SidePath("journal");
    std::string data;
    Journal journal;
    struct stat st;
    if (!readWholeFile(journalPath, &data) || ::fstat(fd, &st) != 0)
        return;
    bool done = !journal.decode(data) || journal.device != uint64_t(st.st_dev) || journal.inode != uint64_t(st.st_ino);
    if (!done && int64_t(st.st_size) == journal.newSize) {
        // A commit killed after its last write: the new content is whole.
        uint64_t hash = 14695981039346656037ull;
        std::string piece;
        bool readable = true;
        for (const auto& r : journal.newRanges) {
            piece.resize(r.second);
            readable = readable && preadFully(fd, &piece[0], piece.size(), r.first);
            hash = fnv1a(piece.data(), piece.size(), hash);
        }
        done = readable && hash == journal.newHash;
    }
    if (!done) {
        done = true;
        for (const auto& r : journal.oldRanges)
            done = done && pwriteFully(fd, r.second.data(), r.second.size(), r.first);
        done = done && ::ftruncate(fd, off_t(journal.oldSize)) == 0 && ::fdatasync(fd) == 0;
    }
    // An unreadable or foreign journal was never followed by a write in place.
    if (done)
        ::unlink(journalPath.c_str());
}

bool TagFileStream::BeginChange()
{
    if (m_changing)
        return true;
    if (m_fd < 0 || !m_writable || !lockFile(m_fd, LOCK_EX))
        return false;
    DropCache();
    struct stat mine, named;
    if (::fstat(m_fd, &mine) != 0 || ::stat(m_path.c_str(), &named) != 0 || mine.st_dev != named.st_dev
        || mine.st_ino != named.st_ino) {
        // Another writer replaced the file since it was opened: changes would be lost.
        ::flock(m_fd, LOCK_UN);
        return false;
    }
    // What a writer killed since this stream opened left behind.
    ::unlink(SidePath("stage").c_str());
    ReplayJournal(m_fd);
    if (::fstat(m_fd, &mine) != 0) {
        ::flock(m_fd, LOCK_UN);
        return false;
    }
    m_diskSize = m_size = m_floor = int64_t(mine.st_size);
    m_extents.clear();
    m_changing = true;
    return true;
}

void TagFileStream::EndChange()
{
    DropCache();
    m_extents.clear();
    if (m_changing)
        ::flock(m_fd, LOCK_UN);
    m_changing = false;
}

int32_t TagFileStream::Read(void* dst, int32_t count)
{
    if (m_fd < 0 || count < 0)
        return -1;
    if (!m_changing) {
        const int32_t n = ReadCached(dst, count);
        if (n > 0)
            m_position += n;
        return n;
    }
    if (m_originalFd >= 0) {
        ssize_t n;
        do {
            n = ::pread(m_fd, dst, size_t(count), off_t(m_position));
        } while (n < 0 && errno == EINTR);
        if (n < 0)
            return -1;
        m_position += n;
        return int32_t(n);
    }
    // The file as the changes in memory make it.
    if (m_position >= m_size)
        return 0;
    const int64_t n = std::min<int64_t>(count, m_size - m_position);
    auto* out = static_cast<char*>(dst);
    std::memset(out, 0, size_t(n));
    const int64_t valid = std::min(m_floor, m_diskSize);
    if (m_position < valid && !preadFully(m_fd, out, size_t(std::min(n, valid - m_position)), m_position))
        return -1;
    auto it = m_extents.upper_bound(m_position);
    if (it != m_extents.begin())
        --it;
    for (; it != m_extents.end() && it->first < m_position + n; ++it) {
        const int64_t from = std::max(m_position, it->first);
        const int64_t to = std::min(m_position + n, it->first + int64_t(it->second.size()));
        if (from < to)
            std::memcpy(out + (from - m_position), it->second.data() + (from - it->first), size_t(to - from));
    }
    m_position += n;
    return int32_t(n);
}

int32_t TagFileStream::ReadCached(void* dst, int32_t count)
{
    auto* out = static_cast<char*>(dst);
    int32_t done = 0;
    while (done < count) {
        const int64_t at = m_position + done;
        Block* hit = nullptr;
        for (Block& b : m_blocks)
            if (b.length > 0 && at >= b.offset && at < b.offset + b.length)
                hit = &b;
        if (!hit) {
            const int32_t left = count - done;
            if (left >= kBlockSize) {
                // A large read (a whole tag) goes straight to the caller.
                ssize_t n;
                do {
                    n = ::pread(m_fd, out + done, size_t(left), off_t(at));
                } while (n < 0 && errno == EINTR);
                if (n < 0)
                    return done > 0 ? done : -1;
                return done + int32_t(n);
            }
            // Parsers read a few bytes at a time near the start and the end of a file,
            // and behind a tag: one read of an aligned block serves all of them. The
            // block replaced is the one used least recently.
            hit = &m_blocks[0];
            for (Block& b : m_blocks)
                if (b.used < hit->used)
                    hit = &b;
            hit->offset = at & ~int64_t(kBlockSize - 1);
            ssize_t n;
            do {
                n = ::pread(m_fd, hit->data, size_t(kBlockSize), off_t(hit->offset));
            } while (n < 0 && errno == EINTR);
            hit->length = n > 0 ? int32_t(n) : 0;
            if (n < 0)
                return done > 0 ? done : -1;
            if (at >= hit->offset + hit->length)
                return done; // the end of the file
        }
        hit->used = ++m_blockClock;
        const int32_t take = int32_t(std::min<int64_t>(count - done, hit->offset + hit->length - at));
        std::memcpy(out + done, hit->data + (at - hit->offset), size_t(take));
        done += take;
    }
    return done;
}

void TagFileStream::DropCache()
{
    for (Block& b : m_blocks)
        b.length = 0;
    m_knownSize = -1;
}

int32_t TagFileStream::Write(const void* src, int32_t count)
{
    if (m_fd < 0 || count < 0)
        return -1;
    if (count == 0)
        return 0;
    if (!BeginChange())
        return -1;
    if (m_originalFd >= 0) {
        if (!pwriteFully(m_fd, src, size_t(count), m_position))
            return -1;
        m_position += count;
        return count;
    }
    // Merge with every extent it overlaps, so extents stay disjoint; neighbours stay
    // apart, so that moving a tail block by block costs no copies of what came before.
    int64_t from = m_position, to = m_position + count;
    auto first = m_extents.upper_bound(from);
    if (first != m_extents.begin() && std::prev(first)->first + int64_t(std::prev(first)->second.size()) > from)
        --first;
    auto last = first;
    while (last != m_extents.end() && last->first < to)
        ++last;
    if (first != last && std::next(first) == last && first->first <= from
        && first->first + int64_t(first->second.size()) >= to) {
        first->second.replace(size_t(from - first->first), size_t(count), static_cast<const char*>(src), size_t(count));
        m_position += count;
        return count;
    }
    if (first != last) {
        from = std::min(from, first->first);
        const auto back = std::prev(last);
        to = std::max(to, back->first + int64_t(back->second.size()));
    }
    std::string merged(size_t(to - from), '\0');
    for (auto it = first; it != last; ++it)
        merged.replace(size_t(it->first - from), it->second.size(), it->second);
    merged.replace(size_t(m_position - from), size_t(count), static_cast<const char*>(src), size_t(count));
    m_extents.erase(first, last);
    m_extents.emplace(from, std::move(merged));
    m_position += count;
    m_size = std::max(m_size, m_position);
    return count;
}

int64_t TagFileStream::GetSize()
{
    if (m_fd < 0)
        return -1;
    if (m_changing && m_originalFd < 0)
        return m_size;
    if (!m_changing && m_knownSize >= 0)
        return m_knownSize;
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return -1;
    if (!m_changing)
        m_knownSize = int64_t(st.st_size);
    return int64_t(st.st_size);
}

int64_t TagFileStream::SetSize(int64_t length)
{
    if (m_fd < 0 || length < 0)
        return -1;
    if (length != GetSize() && !BeginChange())
        return -1;
    if (m_originalFd >= 0) {
        if (::ftruncate(m_fd, off_t(length)) != 0)
            return -1;
    } else if (m_changing && length != m_size) {
        if (length < m_size) {
            m_floor = std::min(m_floor, length);
            auto it = m_extents.lower_bound(length);
            m_extents.erase(it, m_extents.end());
            if (!m_extents.empty()) {
                auto& back = *m_extents.rbegin();
                if (back.first + int64_t(back.second.size()) > length)
                    back.second.resize(size_t(length - back.first));
            }
        }
        m_size = length;
    }
    m_position = length;
    return length;
}

int64_t TagFileStream::Tell()
{
    return m_fd < 0 ? -1 : m_position;
}

int64_t TagFileStream::Seek(int64_t position)
{
    if (m_fd < 0 || position < 0)
        return -1;
    m_position = position;
    return position;
}

bool TagFileStream::Stage(int64_t offset, int64_t oldLength, int64_t newLength)
{
    if (!BeginChange())
        return false;
    const int64_t size = GetSize();
    if (size < 0 || offset < 0 || oldLength < 0 || newLength < 0 || offset + oldLength > size)
        return false;
    // The current content: the staged copy, or the original with the changes in memory.
    const bool staged = m_originalFd >= 0;
    const int64_t valid = staged ? size : std::min(m_floor, m_diskSize);
    const int64_t kept = offset + std::min(oldLength, newLength);
    const int64_t tail = offset + oldLength;
    const int64_t delta = newLength - oldLength;

    // A copy left by an earlier stage of this change goes with its name.
    const std::string path = SidePath("stage");
    ::unlink(path.c_str());
    const int tmp = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (tmp < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(m_fd, &st) == 0 && ::fchmod(tmp, st.st_mode & 07777) == 0;
    ok = ok && copyRange(m_fd, tmp, 0, std::min(kept, valid), 0);
    ok = ok && (valid <= tail || copyRange(m_fd, tmp, tail, valid - tail, tail + delta));
    ok = ok && ::ftruncate(tmp, off_t(size + delta)) == 0; // what no copy covers reads as zeros
    for (auto it = m_extents.begin(); ok && it != m_extents.end(); ++it) {
        const int64_t from = it->first, to = it->first + int64_t(it->second.size());
        if (from < kept)
            ok = pwriteFully(tmp, it->second.data(), size_t(std::min(to, kept) - from), from);
        if (ok && to > tail) {
            const int64_t start = std::max(from, tail);
            ok = pwriteFully(tmp, it->second.data() + (start - from), size_t(to - start), start + delta);
        }
    }
    if (!ok) {
        ::close(tmp);
        ::unlink(path.c_str());
        return false;
    }
    if (staged)
        ::close(m_fd);
    else
        m_originalFd = m_fd;
    m_extents.clear();
    m_fd = tmp;
    m_stagedPath = path;
    return true;
}

int32_t TagFileStream::StageRegionResize(int64_t offset, int64_t oldLength, int64_t newLength)
{
    // Bytes moved in place are written twice (journal and file) and held in memory
    // until the commit; a copy writes the whole file once. A short tail (an ID3v1 tag
    // behind an APE tag, the end of a trailing chunk) moves in place.
    const int64_t size = GetSize();
    const int64_t tail = size - offset - oldLength;
    if (m_originalFd < 0 && size >= 0 && tail >= 0 && tail <= std::min<int64_t>(size / 4, 4 << 20))
        return 0;
    return Stage(offset, oldLength, newLength) ? 1 : -1;
}

int32_t TagFileStream::CommitInPlace()
{
    Journal journal;
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return -1;
    journal.device = uint64_t(st.st_dev);
    journal.inode = uint64_t(st.st_ino);
    journal.oldSize = m_diskSize;
    journal.newSize = m_size;
    const int64_t valid = std::min(m_floor, m_diskSize);
    std::vector<const std::pair<const int64_t, std::string>*> writes;
    uint64_t hash = 14695981039346656037ull;
    for (const auto& extent : m_extents) {
        const int64_t end = extent.first + int64_t(extent.second.size());
        std::string old;
        if (extent.first < valid) {
            old.resize(size_t(std::min(end, valid) - extent.first));
            if (!preadFully(m_fd, &old[0], old.size(), extent.first))
                return -1;
            if (end <= valid && old == extent.second)
                continue; // rewritten with what was there
            journal.oldRanges.emplace_back(extent.first, std::move(old));
        }
        writes.push_back(&extent);
        journal.newRanges.emplace_back(extent.first, uint32_t(extent.second.size()));
        hash = fnv1a(extent.second.data(), extent.second.size(), hash);
    }
    journal.newHash = hash;
    if (valid < m_diskSize) {
        std::string cut(size_t(m_diskSize - valid), '\0');
        if (!preadFully(m_fd, &cut[0], cut.size(), valid))
            return -1;
        journal.oldRanges.emplace_back(valid, std::move(cut));
    }
    if (writes.empty() && m_floor >= m_diskSize && m_size == m_diskSize)
        return 0;

    const std::string journalPath = SidePath("journal");
    const int jfd = ::open(journalPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (jfd < 0)
        return -1;
    reachStep(Step::JournalCreated);
    const std::string data = journal.encode();
    bool ok = pwriteFully(jfd, data.data(), data.size(), 0);
    reachStep(Step::JournalWritten);
    // A new file's name reaches the disk with its first sync on the usual Linux file
    // systems (ext4, XFS, Btrfs), so the folder needs no sync of its own.
    ok = ok && ::fdatasync(jfd) == 0;
    ok = ::close(jfd) == 0 && ok;
    if (!ok) {
        ::unlink(journalPath.c_str());
        return -1;
    }
    reachStep(Step::JournalSynced);

    if (m_floor < m_diskSize) {
        ok = ::ftruncate(m_fd, off_t(m_floor)) == 0;
        reachStep(Step::SizeSet);
    }
    for (size_t i = 0; ok && i < writes.size(); ++i) {
        ok = pwriteFully(m_fd, writes[i]->second.data(), writes[i]->second.size(), writes[i]->first);
        reachStep(Step::RangeWritten);
    }
    if (ok && (m_size != m_diskSize || m_floor < m_diskSize)) {
        ok = ::ftruncate(m_fd, off_t(m_size)) == 0;
        reachStep(Step::SizeSet);
    }
    ok = ok && ::fdatasync(m_fd) == 0;
    if (!ok) {
        // Put the old bytes back at once; if even that fails the journal stays for the
        // next open.
        bool restored = true;
        for (const auto& r : journal.oldRanges)
            restored = restored && pwriteFully(m_fd, r.second.data(), r.second.size(), r.first);
        restored = restored && ::ftruncate(m_fd, off_t(m_diskSize)) == 0 && ::fdatasync(m_fd) == 0;
        if (restored)
            ::unlink(journalPath.c_str());
        return -1;
    }
    reachStep(Step::FileSynced);
    // Should this removal not reach the disk, the replay finds the new content whole
    // and keeps it.
    ::unlink(journalPath.c_str());
    reachStep(Step::JournalRemoved);
    return 0;
}

int32_t TagFileStream::CommitChanges()
{
    if (!m_changing)
        return 0;
    if (m_originalFd < 0) {
        const int32_t result = CommitInPlace();
        EndChange();
        return result;
    }
    if (::fsync(m_fd) != 0) {
        DiscardChanges();
        return -1;
    }
    reachStep(Step::CopySynced);
    if (::rename(m_stagedPath.c_str(), m_path.c_str()) != 0) {
        DiscardChanges();
        return -1;
    }
    reachStep(Step::CopyRenamed);
    // The rename itself reaches the disk with the folder.
    std::string dir, name;
    splitPath(m_path, &dir, &name);
    const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    ::close(m_originalFd); // and with it the lock
    m_originalFd = -1;
    m_stagedPath.clear();
    m_extents.clear();
    m_changing = false;
    DropCache();
    return 0;
}

void TagFileStream::DiscardChanges()
{
    if (!m_changing)
        return;
    if (m_originalFd >= 0) {
        ::close(m_fd);
        ::unlink(m_stagedPath.c_str());
        m_fd = m_originalFd;
        m_originalFd = -1;
        m_stagedPath.clear();
    }
    EndChange();
}
