#pragma once

#include <QByteArray>
#include <QString>

class QImage;

// The tags of one recording: thirteen texts in the order every filler and the export
// use, then the cover picture's encoded bytes and how many of them are valid.
class QXBAudioTagInfo
{
public:
    QXBAudioTagInfo();
    virtual ~QXBAudioTagInfo();

    void reset();

    bool operator==(const QXBAudioTagInfo& other) const;
    bool operator!=(const QXBAudioTagInfo& other) const;

    // The file's bytes as they are; an empty path, a missing file or one that cannot
    // be read leaves no cover.
    void setCoverImage(const QString& path);
    bool getCoverToImage(QImage& image) const;
    // The valid cover bytes: never more than the record holds, whatever the length says.
    QByteArray coverBytes() const;

    QString m_title;
    QString m_artist;
    QString m_albumArtist;
    QString m_composer;
    QString m_album;
    QString m_genre;
    QString m_track;
    QString m_year;
    QString m_date;
    QString m_grouping;
    QString m_comment;
    QString m_disc;
    QString m_copyright;
    QByteArray m_coverData;
    int m_coverLength;
};
