/*
 * Encodes each kind of test audio once with ffmpeg and hands out fresh copies of it. prepare must
 * run first: it checks the temporary folder and writes the cover. copy keys the cache m_encoded by
 * suffix plus extra arguments, and caches the audio md5 of each encoded file in m_encodedMd5.
 */
#include "EncodedAudio.h"

#include "TagTestUtil.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Bit-exact, so that a copy is the file a fresh encoding would make.
const QStringList kBitexactFlags{"-fflags", "+bitexact", "-flags:a", "+bitexact"};
// Any suffix other than the four named falls through to the wmav2 encoder.
QStringList encoderArguments(const QString& suffix)
{
    if (suffix == "m4a")
        return QStringList{"-c:a", "aac", "-b:a", "64k"} + kBitexactFlags;
    if (suffix == "ogg")
        return QStringList{"-c:a", "libvorbis", "-q:a", "1"} + kBitexactFlags;
    if (suffix == "flac")
        return QStringList{"-c:a", "flac"} + kBitexactFlags;
    if (suffix == "mp3")
        return QStringList{"-c:a", "libmp3lame", "-b:a", "64k"} + kBitexactFlags;
    return QStringList{"-c:a", "wmav2", "-b:a", "64k"} + kBitexactFlags;
}

} // namespace

bool EncodedAudio::prepare()
{
    if (!m_dir.isValid())
        return false;
    m_coverData = tagtest::jpegImage(40, 30);
    m_cover = m_dir.filePath("cover.jpg");
    return tagtest::writeFile(m_cover, m_coverData);
}

QString EncodedAudio::copy(const QString& name, const QStringList& extra, QByteArray* md5)
{
    const QString suffix = QFileInfo(name).suffix();
    const QString key = suffix + QLatin1Char(' ') + extra.join(QLatin1Char(' '));
    QString encoded = m_encoded.value(key);
    if (encoded.isEmpty()) {
        // Entries are only ever added, so numbering by the cache size keeps names unique: the
        // first kind is encoded-0, the next encoded-1.
        encoded = m_dir.filePath(QStringLiteral("encoded-%1.%2").arg(m_encoded.size()).arg(suffix));
        if (!tagtest::makeAudio(encoded, encoderArguments(suffix) + extra))
            return QString();
        m_encoded.insert(key, encoded);
    }
    if (md5) {
        // The md5 is taken once per encoded file and shared by all its copies.
        if (!m_encodedMd5.contains(encoded))
            m_encodedMd5.insert(encoded, tagtest::audioMd5(encoded));
        *md5 = m_encodedMd5.value(encoded);
    }
    const QString path = m_dir.filePath(name);
    // QFile::copy does not overwrite an existing file, so an earlier copy of the same name is
    // removed first.
    QFile::remove(path);
    return QFile::copy(encoded, path) ? path : QString();
}
