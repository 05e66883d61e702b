/*
 * Holds one recording's tag texts and its cover picture. reset empties everything, and equality
 * compares every field, the raw cover bytes included. The cover is read whole from a file, then
 * handed back either as bytes or decoded into a QImage.
 */
#include "media/records/QXBAudioTagInfo.h"

#include <QFile>
#include <QImage>

QXBAudioTagInfo::QXBAudioTagInfo()
{
    reset();
}

QXBAudioTagInfo::~QXBAudioTagInfo() = default;

void QXBAudioTagInfo::reset()
{
    m_title.clear();
    m_artist.clear();
    m_albumArtist.clear();
    m_composer.clear();
    m_album.clear();
    m_genre.clear();
    m_track.clear();
    m_year.clear();
    m_date.clear();
    m_grouping.clear();
    m_comment.clear();
    m_disc.clear();
    m_copyright.clear();
    m_coverData.clear();
    m_coverLength = 0;
}

bool QXBAudioTagInfo::operator==(const QXBAudioTagInfo& other) const
{
    return m_title == other.m_title && m_artist == other.m_artist
        && m_albumArtist == other.m_albumArtist && m_composer == other.m_composer
        && m_album == other.m_album && m_genre == other.m_genre && m_track == other.m_track
        && m_year == other.m_year && m_date == other.m_date && m_grouping == other.m_grouping
        && m_comment == other.m_comment && m_disc == other.m_disc
        && m_copyright == other.m_copyright && m_coverData == other.m_coverData
        && m_coverLength == other.m_coverLength;
}

bool QXBAudioTagInfo::operator!=(const QXBAudioTagInfo& other) const
{
    return !(*this == other);
}

void QXBAudioTagInfo::setCoverImage(const QString& path)
{
    // Cleared first, so any failure below leaves no cover rather than the previous one.
    m_coverData.clear();
    m_coverLength = 0;
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    // A folder opens but reads nothing; a short read is no picture either.
    if (file.error() != QFileDevice::NoError || bytes.isEmpty() || bytes.size() != file.size())
        return;
    m_coverData = bytes;
    m_coverLength = bytes.size();
}

QByteArray QXBAudioTagInfo::coverBytes() const
{
    // A length of 0 or less means no cover, even if bytes are held.
    if (m_coverLength <= 0)
        return QByteArray();
    // left() stops at the array's size: a length of 500 over 300 held bytes returns the 300.
    return m_coverData.left(m_coverLength);
}

bool QXBAudioTagInfo::getCoverToImage(QImage& image) const
{
    const QByteArray bytes = coverBytes();
    if (bytes.isEmpty())
        return false;
    // QImage picks the format from the bytes themselves; false when Qt cannot decode them.
    return image.loadFromData(bytes);
}
