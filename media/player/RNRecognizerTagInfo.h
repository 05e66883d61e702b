#pragma once

#include <QByteArray>

// What a recognizer found: UTF-8 texts, empty when not recognised, and the cover
// picture file's bytes.
struct RNRecognizerTagInfo {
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
    QByteArray m_dvdSize;
    QByteArray m_dvdClip;
    QByteArray m_lyrics;
    QByteArray m_copyright;
    QByteArray m_coverData;
    int m_coverLength = 0;
};
