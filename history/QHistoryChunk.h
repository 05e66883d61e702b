#pragma once

#include "foundation/xml/QNodeValue.h"
#include "history/HistoryDisplay.h"
#include "history/IHistoryChunk.h"

#include <QString>

#include <string>
#include <utility>

class QXMLElement;

// One saved recording of the history: nineteen values reached by their key names, which are
// also the attribute names of its "HISTORY_ITEM" element in History.xml, and the mark of a
// recording that lost sound, written only when set. "Resolution" and "AudioQuality" are derived
// from two values each and can only be read.
class QHistoryChunk : public IHistoryChunk
{
public:
    explicit QHistoryChunk(bool withMutex = false);
    explicit QHistoryChunk(QXMLElement* element, bool withMutex = false);
    explicit QHistoryChunk(QHistoryChunk* other, bool withMutex = false);
    ~QHistoryChunk() override;

    // Takes over every stored value; the row state, playing flag and filters stay.
    QHistoryChunk& operator=(const QHistoryChunk& other);

    void InitItem();
    void InitItem(QXMLElement* element);
    void SetValue(QString key, QNodeValue value);
    QNodeValue Value(QString key) const;
    // "FilePath" without the look-up by name, for walks over every record.
    const QString& filePath() const { return m_strFilePath; }
    // A stored text value looked up by its key once for a walk over many records: null for a
    // key that names no stored text.
    using TextField = QString QHistoryChunk::*;
    static TextField textField(const QString& key);
    const QString& text(TextField field) const { return this->*field; }
    virtual QString Value(QString key, HistoryDisplay kind);

    // A new "HISTORY_ITEM" element that the caller owns; normalises the two paths in place.
    QXMLElement* ToHistoryNode();
    // Gives FilePath and CoverPath "/" separators, as History.xml holds them.
    void normalisePaths();
    // The record's line of History.xml, as the element ToHistoryNode makes is written there.
    // Changes nothing, so that the store's writer thread can read a record the window shows.
    void AppendHistoryLine(std::string& out) const;
    void AddHistoryNode(QXMLElement* element, QString key, QNodeValue value);

    // The text a search of the History table looks in, made ahead where the record was read
    // (QCaptureHistoryModel::prepareSearchText); null until then and again once a value changes.
    const QString& preparedSearchText() const { return m_strSearchText; }
    void setPreparedSearchText(QString text) { m_strSearchText = std::move(text); }

private:
    struct Field;
    static const Field* fieldTable();
    static const Field* findField(const QString& key);
    void store(const Field& field, QNodeValue value);
    QNodeValue load(const Field& field) const;

    QString m_strFilePath;
    quint64 m_nFileSize = 0;
    quint64 m_nDuration = 0;
    quint64 m_nCreateTime = 0;
    quint64 m_nPlayPosition = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    quint64 m_nBitRate = 0;
    quint64 m_nSampleRate = 0;
    int m_nChannels = 0;
    QString m_strArtist;
    QString m_strTitle;
    QString m_strAlbum;
    QString m_strCoverPath;
    bool m_bIsNewFile = false;
    QString m_strCategory;
    QString m_strMediaType;
    QString m_strFormatType;
    QString m_strData;
    // Sound was lost while the recording was captured.
    bool m_bIncomplete = false;
    QString m_strSearchText;
};
