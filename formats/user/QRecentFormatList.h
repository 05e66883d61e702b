#pragma once

#include <QString>

class QFEBaseChunk;
class QXMLElement;

namespace MEDIA_FORMAT {
class QFEFormatChunk;
}

// The presets recordings were recently saved with, kept in "FormatRecent.xml". Each
// entry names a catalogue encoder preset or a custom preset; its sort id is its
// recency, the highest the most recent.
class QRecentFormatList
{
public:
    QRecentFormatList(QFEBaseChunk* catalogueRoot, QFEBaseChunk* customRoot);
    // Writes the file (unless told not to) and frees the entries.
    ~QRecentFormatList();
    QRecentFormatList(const QRecentFormatList&) = delete;
    QRecentFormatList& operator=(const QRecentFormatList&) = delete;

    // Remembers the path and loads the entries that still bind; false without a
    // readable file.
    bool readFile(const QString& path);
    // True when the file was written; a failure is logged.
    bool saveFile(const QString& path);
    // Whether the destructor writes the file; see QFECostomFormatList.
    void setSaveOnDestroy(bool save) { m_saveOnDestroy = save; }

    QFEBaseChunk* rootChunk() const { return m_rootChunk; }

    // Records a preset as just used and always takes the given entry: true when it became
    // an entry of its own; false for null, and when an equal entry moved to the top in
    // its place (the given one is then deleted).
    bool addFormat(MEDIA_FORMAT::QFEFormatChunk* entry);
    void deleteFormat(QFEBaseChunk* entry);
    // Removes every entry bound to that custom preset.
    void deleteCostomFormat(QFEBaseChunk* preset);
    // The first entry whose three names joined equal the given one's.
    MEDIA_FORMAT::QFEFormatChunk* getExistChild(const MEDIA_FORMAT::QFEFormatChunk* entry) const;

    // Resolves the three names, through the custom root for the category "Custom";
    // on success the entry is bound and takes the preset's name and its media type's
    // sub-icon, otherwise it is left unchanged.
    static bool bindSourceChunk(MEDIA_FORMAT::QFEFormatChunk* entry, QFEBaseChunk* catalogueRoot,
                                QFEBaseChunk* customRoot);

private:
    void readRecentFormat(QXMLElement* element);
    void saveRecentFormat(QXMLElement* element);

    QFEBaseChunk* m_rootChunk = nullptr;
    QString m_filePath;
    QFEBaseChunk* m_catalogueRoot = nullptr;
    QFEBaseChunk* m_customRoot = nullptr;
    bool m_saveOnDestroy = true;
};
