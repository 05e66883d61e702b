#pragma once

#include <QByteArray>

namespace RN_MEDIA_COM {

// The tags written into a finished output file: thirteen UTF-8 texts in the order of
// the tag record, and the cover picture's bytes, own or held elsewhere.
class QAudioTagSetting
{
public:
    QAudioTagSetting();
    virtual ~QAudioTagSetting();

    // The valid cover bytes: from the external buffer when set, else our own, and never
    // more than that buffer holds whatever the length says.
    QByteArray coverBytes() const;

    QByteArray m_title;
    QByteArray m_artist;
    QByteArray m_albumArtist;
    QByteArray m_composer;
    QByteArray m_album;
    QByteArray m_genre;
    QByteArray m_track;
    QByteArray m_year;
    QByteArray m_date;
    QByteArray m_grouping;
    QByteArray m_comment;
    QByteArray m_disc;
    QByteArray m_copyright;
    QByteArray m_coverData;
    const QByteArray* m_externalCover; // not owned; copies share it
    int m_coverLength; // 0: no cover
};

} // namespace RN_MEDIA_COM
