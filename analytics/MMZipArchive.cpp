/*
 * Extracts a zip archive with minizip by walking its directory entry by entry. Each name is first
 * reduced to a relative path below the destination; folder entries become folders, and file
 * entries are streamed to disk in 8 KB blocks and then given their stored time. The first entry
 * that cannot be read, named, created or copied stops the walk with MMZipArchiveErrorEntry, and a
 * progress callback returning false stops it with MMZipArchiveErrorStopped. The cancel flag is
 * checked between blocks, so a cancel ends an entry midway and leaves its partial file on disk. An
 * archive holding only its end record counts as a successful empty extraction.
 */
#include "analytics/MMZipArchive.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <utime.h>

namespace {

// Names of this many bytes or more are refused rather than extracted under a cut-short name.
const int kNameBufferSize = 256;
const int kBlockSize = 8192;

// The entry's place below the destination as a relative path with "/"
// separators, or empty when the name is refused: absolute, a drive, a ".."
// component, or nothing at all.
QByteArray safeRelativePath(const QByteArray& name)
{
    // Backslashes count as separators, so names in either style are checked the same way; e.g.
    // "a\..\b" becomes "a/../b" and is refused, while "./x//y" becomes "x/y".
    QByteArray path = name;
    path.replace('\\', '/');
    // A leading slash, or a colon as the second character (as in "C:"), marks an absolute name.
    if (path.startsWith('/') || (path.size() >= 2 && path.at(1) == ':'))
        return QByteArray();
    QList<QByteArray> kept;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..")
            return QByteArray();
        kept.append(part);
    }
    return kept.join('/');
}

bool isFolder(const QByteArray& path)
{
    struct stat info;
    // True only when the path exists and is a directory; stat follows symbolic links.
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates the folder and its missing parents below base, each with mode 0775.
bool makeFolders(const QByteArray& base, const QByteArray& relative)
{
    QByteArray path = base;
    for (const QByteArray& part : relative.split('/')) {
        if (part.isEmpty())
            continue;
        path += '/' + part;
        // Parents are created one component at a time, e.g. "a/b/c" makes base/a, then base/a/b,
        // then base/a/b/c; an entry that already exists passes only if it is a folder, so a file
        // with the same name fails the check below.
        if (::mkdir(path.constData(), 0775) != 0 && errno != EEXIST)
            return false;
        if (!isFolder(path))
            return false;
    }
    return true;
}

void setStoredTime(const QByteArray& path, const tm_unz& stored)
{
    struct tm local = {};
    local.tm_sec = int(stored.tm_sec);
    local.tm_min = int(stored.tm_min);
    local.tm_hour = int(stored.tm_hour);
    local.tm_mday = int(stored.tm_mday);
    local.tm_mon = int(stored.tm_mon);
    // The stored year may be a full year or one already counted from 1900, and mktime needs the
    // latter; tm_isdst -1 lets mktime decide on summer time.
    local.tm_year = int(stored.tm_year > 1900 ? stored.tm_year - 1900 : stored.tm_year);
    local.tm_isdst = -1;
    const time_t when = mktime(&local);
    // An unrepresentable date leaves the file's current times, and a failing utime is ignored too.
    if (when == time_t(-1))
        return;
    struct utimbuf times;
    times.actime = when;
    times.modtime = when;
    ::utime(path.constData(), &times);
}

// Copies the open entry into the file; false on a read or write error or a cancel.
bool copyEntry(unzFile archive, FILE* out, const std::atomic_bool* cancel)
{
    QByteArray buffer(kBlockSize, Qt::Uninitialized);
    for (bool first = true;; first = false) {
        // The flag is not read before the first block, so an entry is started even when cancel is
        // already set; every later block checks it again.
        if (!first && cancel && cancel->load())
            return false;
        const int read = unzReadCurrentFile(archive, buffer.data(), unsigned(buffer.size()));
        // Zero means the entry's data is exhausted.
        if (read == 0)
            return true;
        // A damaged or wrongly deciphered entry ends with an error, never as a short file.
        if (read < 0)
            return false;
        if (fwrite(buffer.constData(), 1, size_t(read), out) != size_t(read))
            return false;
    }
}

bool extractEntry(unzFile archive, const QByteArray& destination, const QByteArray& relative,
                  const unz_file_info64& info, bool overwrite, const char* password, const std::atomic_bool* cancel)
{
    // A null password opens unencrypted entries; the entry has to be opened before any of its data
    // can be read.
    if (unzOpenCurrentFilePassword(archive, password) != UNZ_OK)
        return false;
    if (!overwrite) {
        unzCloseCurrentFile(archive);
        return false;
    }
    const QByteArray target = destination + '/' + relative;
    FILE* out = fopen(target.constData(), "wb");
    const int slash = relative.lastIndexOf('/');
    // Parents are created only after the first open fails, and only when the entry has a folder
    // part; a top-level name that cannot be opened fails at once.
    if (!out && slash > 0 && makeFolders(destination, relative.left(slash)))
        out = fopen(target.constData(), "wb");
    if (!out) {
        unzCloseCurrentFile(archive);
        return false;
    }
    const bool copied = copyEntry(archive, out, cancel);
    // The file and the entry are both closed even after a failed copy, so no handle is left open;
    // only a fully copied file gets the stored time.
    const bool closed = fclose(out) == 0;
    if (copied)
        setStoredTime(target, info.tmu_date);
    // Closing the entry checks its CRC.
    const bool intact = unzCloseCurrentFile(archive) == UNZ_OK;
    return copied && closed && intact;
}

// minizip cannot open an archive that holds nothing but its end record (the
// record then starts at offset 0, which it takes for "not found").
bool isEmptyArchive(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;
    // The zip end record is 22 bytes plus its comment; a file that is exactly that long, with the
    // record's signature and zero entries, holds nothing else.
    unsigned char record[22];
    const bool read = fread(record, 1, sizeof(record), file) == sizeof(record);
    fseek(file, 0, SEEK_END);
    const long size = ftell(file);
    fclose(file);
    const int entries = record[10] | (record[11] << 8);
    const int commentLength = record[20] | (record[21] << 8);
    return read && record[0] == 'P' && record[1] == 'K' && record[2] == 5 && record[3] == 6 && entries == 0
        && size == long(sizeof(record)) + commentLength;
}

} // namespace

bool MMZipArchive::UnzipFileAtPath(const char* path, const char* destination, MMZipArchiveProgressHandler progress,
                                   MMZipArchiveCompletionHandler completion, void* userData,
                                   const std::atomic_bool* cancel)
{
    int error = MMZipArchiveErrorNone;
    // Extraction always overwrites and uses no password. An error slot is passed so the code can
    // be handed to the completion handler, which this overload calls exactly once, because the
    // inner overload never calls it.
    const bool result =
        UnzipFileAtPath(path, destination, false, true, 0, nullptr, &error, progress, completion, userData, cancel);
    if (completion)
        completion(path, result, error, userData);
    return result;
}

bool MMZipArchive::UnzipFileAtPath(const char* path, const char* destination, bool, bool overwrite, int,
                                   const char* password, int* error, MMZipArchiveProgressHandler progress,
                                   MMZipArchiveCompletionHandler, void* userData, const std::atomic_bool* cancel)
{
    if (!path || !destination)
        return false;
    int ignored = 0;
    // A null error pointer is redirected to a local, so every path below can set code without
    // checking.
    int& code = error ? *error : ignored;

    unzFile archive = unzOpen64(path);
    if (!archive) {
        // An empty archive succeeds with nothing extracted, before the destination is even
        // checked.
        if (isEmptyArchive(path))
            return true;
        code = MMZipArchiveErrorOpen;
        return false;
    }
    // Entries are joined to the destination; the working folder of the process stays as it is.
    QByteArray base(destination);
    // Trailing slashes are trimmed, keeping a lone "/", so joined paths get a single separator;
    // e.g. "out//" becomes "out".
    while (base.size() > 1 && base.endsWith('/'))
        base.chop(1);
    if (!isFolder(base)) {
        code = MMZipArchiveErrorOpen;
        unzClose(archive);
        return false;
    }
    unz_global_info64 global;
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK) {
        code = MMZipArchiveErrorDirectory;
        unzClose(archive);
        return false;
    }
    const long total = long(global.number_entry);
    long done = 0;
    bool failed = false;
    // Entries are numbered from 1, so the progress callback receives done values 1 to total.
    for (long i = 1; i <= total && !failed; ++i) {
        char name[kNameBufferSize] = {0};
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(archive, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK
            || info.size_filename >= sizeof(name)) {
            code = MMZipArchiveErrorEntry;
            failed = true;
            break;
        }
        // The length comes from the entry header rather than from a terminating zero.
        const QByteArray raw(name, int(info.size_filename));
        const QByteArray relative = safeRelativePath(raw);
        if (relative.isEmpty()) {
            code = MMZipArchiveErrorEntry;
            failed = true;
            break;
        }
        bool entryDone;
        // A trailing separator on the raw name marks a folder entry; the cleaned relative path has
        // already lost it.
        if (raw.endsWith('/') || raw.endsWith('\\'))
            entryDone = makeFolders(base, relative);
        else
            entryDone = extractEntry(archive, base, relative, info, overwrite, password, cancel);
        if (!entryDone) {
            code = MMZipArchiveErrorEntry;
            failed = true;
            break;
        }
        ++done;
        if (progress && !progress(path, i, total, userData)) {
            code = MMZipArchiveErrorStopped;
            failed = true;
            break;
        }
        // No move is made after the last entry. A failed move ends the loop early; done then stays
        // below total, which makes the result false.
        if (i < total && unzGoToNextFile(archive) != UNZ_OK)
            break;
    }
    unzClose(archive);
    // Success needs every entry handled, so an archive with zero entries succeeds.
    return !failed && done == total;
}
