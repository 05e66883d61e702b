/*
 * Decides from a file's lower-cased suffix whether it counts as video, image or audio, and turns
 * folders and dropped URLs into lists of media paths. The three static suffix sets are filled from
 * the tables below the first time a check needs them. A folder scan first filters names with glob
 * patterns built from the same tables, then checks each match again with isSupportFile. A dropped
 * folder is first probed as a disc; if it is one, it is kept as a single entry instead of being
 * scanned.
 */
#include "media/lists/QXBCommonApi.h"

#include "foundation/paths/QRNProjectPath.h"
#include "platform/codec/Codrava.h"

#include <QDir>
#include <QDirIterator>

#include <iterator>

namespace {

const char* const kVideoSuffixes[] = {
    "m4v", "avi", "mts", "ts", "m2ts", "m2t", "tp", "trp", "mp4", "mpg", "mpeg", "3gp", "3g2",
    "wmv", "asf", "rm", "rmvb", "mov", "flv", "f4v", "mkv", "dv", "dvr-ms", "h.264", "nsv", "vob",
    "webm", "ogv", "swf",
};

// Holds the pipe and container names too, so isSupportFile accepts them, but the folder patterns
// below leave them out.
const char* const kImageSuffixes[] = {
    "png", "png_pipe", "jpg", "jpeg", "bmp", "bmp_pipe", "gif", "heic", "webp", "tiff", "mjpeg",
    "livp", "lphw",
};

// The image patterns a folder search uses: the pipe and container names are left out.
const char* const kImagePatternSuffixes[] = {
    "png", "jpg", "jpeg", "bmp", "gif", "heic", "webp", "tiff",
};

const char* const kAudioSuffixes[] = {
    "caf", "mp3", "mp2", "m4a", "aac", "ac3", "ogg", "aiff", "ape", "flac", "wav", "wma", "m4b",
    "m4p", "m4r", "mka", "au", "amr",
};

// Fills only an empty set, so each table is copied once and later calls reuse the set as it is; a
// set that already holds entries from elsewhere is left alone.
template <size_t N>
void fill(QSet<QString>& set, const char* const (&suffixes)[N])
{
    if (!set.isEmpty())
        return;
    for (const char* suffix : suffixes)
        set.insert(QLatin1String(suffix));
}

template <size_t N>
void appendPatterns(QStringList& patterns, const char* const (&suffixes)[N])
{
    for (const char* suffix : suffixes)
        patterns.append(QLatin1String("*.") + QLatin1String(suffix));
}

bool isDisc(const QString& folder)
{
    // If the probe cannot be created, the folder counts as not a disc and loadFilesFromUrls scans
    // it like any other folder.
    CodecInfo info = Info_Create(-1);
    if (!info)
        return false;
    // The probe handle is freed before returning, whatever the answer was.
    const int disc = Info_OpenDVDChecked(info, folder.toUtf8().constData());
    Info_Free(info);
    return disc != 0;
}

} // namespace

QSet<QString> QXBCommonApi::m_fmtVdo;
QSet<QString> QXBCommonApi::m_fmtImg;
QSet<QString> QXBCommonApi::m_fmtRaz;

QXBCommonApi::QXBCommonApi() = default;

bool QXBCommonApi::isSupportFile(const QFileInfo& file, int mediaKind)
{
    const QString suffix = file.suffix().toLower();
    // The flags are tested in order and the first one set decides, so a kind of 5 (1|4) checks the
    // video set only.
    if (mediaKind & 1) {
        fill(m_fmtVdo, kVideoSuffixes);
        return m_fmtVdo.contains(suffix);
    }
    if (mediaKind & 2) {
        fill(m_fmtImg, kImageSuffixes);
        return m_fmtImg.contains(suffix);
    }
    // Kind 4 accepts a suffix from any of the three sets; this is the only branch that fills the
    // audio set.
    if (mediaKind & 4) {
        fill(m_fmtVdo, kVideoSuffixes);
        fill(m_fmtImg, kImageSuffixes);
        fill(m_fmtRaz, kAudioSuffixes);
        return m_fmtImg.contains(suffix) || m_fmtRaz.contains(suffix) || m_fmtVdo.contains(suffix);
    }
    return false;
}

QStringList QXBCommonApi::nameFilters(int mediaKind)
{
    QStringList patterns;
    if (mediaKind & 1) {
        appendPatterns(patterns, kVideoSuffixes);
    } else if (mediaKind & 2) {
        appendPatterns(patterns, kImagePatternSuffixes);
    } else if (mediaKind & 4) {
        appendPatterns(patterns, kVideoSuffixes);
        appendPatterns(patterns, kAudioSuffixes);
        appendPatterns(patterns, kImagePatternSuffixes);
    }
    return patterns;
}

void QXBCommonApi::loadFilesFromDir(QStringList& files, const QString& folder, int mediaKind)
{
    QDir dir(folder);
    dir.setNameFilters(nameFilters(mediaKind));
    dir.setFilter(QDir::Files | QDir::NoSymLinks);
    // QDir matches name filters without regard to case by default.
    QDirIterator it(dir, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Each glob match is checked again by suffix, so a name the patterns accept also has to be
        // in the suffix sets.
        if (isSupportFile(info, mediaKind))
            files.append(info.absoluteFilePath());
    }
}

void QXBCommonApi::loadFilesFromUrls(QStringList& files, const QList<QUrl>& urls, int mediaKind)
{
    for (const QUrl& url : urls) {
        QString path = url.toLocalFile();
        // formatPath rewrites the local path in place before any check is made on it.
        QRNProjectPath::formatPath(path);
        if (QFileInfo(path).isDir()) {
            if (isDisc(path))
                files.append(path);
            else
                loadFilesFromDir(files, path, mediaKind);
            continue;
        }
        // Paths that are not folders are appended without a suffix or existence check.
        files.append(path);
    }
}
