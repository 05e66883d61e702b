#pragma once

#include <QList>
#include <QString>

class QFEBaseChunk;
class QXMLElement;

namespace MEDIA_FORMAT {
class MediaEncoderChunk;
class QFECostomEncoder;
class QFECustomDefInfo;
class QMediaTypeChunk;
}

// The user's own presets and edited encoder defaults, kept in "FormatCostom.xml". The
// presets hang in a tree named "Custom" that mirrors the catalogue's media types. A
// preset whose catalogue encoder is gone (or is for another system) is not shown, but
// it is kept and written back as it was read, so a catalogue change never loses it.
class QFECostomFormatList
{
public:
    explicit QFECostomFormatList(QFEBaseChunk* catalogueRoot);
    // Writes the file (unless told not to) and frees the tree and the settings.
    ~QFECostomFormatList();
    QFECostomFormatList(const QFECostomFormatList&) = delete;
    QFECostomFormatList& operator=(const QFECostomFormatList&) = delete;

    // Remembers the path and loads it; false when it cannot be read. The tree is
    // built either way.
    bool readFile(const QString& path);
    // True when the file was written; a failure is logged.
    bool saveFile(const QString& path);
    // Whether the destructor writes the file; the format manager turns it off when
    // the catalogue could not be read, so the user's file is left as it is.
    void setSaveOnDestroy(bool save) { m_saveOnDestroy = save; }

    QFEBaseChunk* rootChunk() const { return m_rootChunk; }
    const QList<MEDIA_FORMAT::QFECustomDefInfo*>& customDefInfos() const { return m_customDefInfos; }

    // Files a preset under its media type's node, with a unique name; the tree owns it
    // then. Without such a node it stays the caller's.
    void addChunk(MEDIA_FORMAT::QFECostomEncoder* preset);
    void deleteChunk(MEDIA_FORMAT::QFECostomEncoder* preset);
    // The list owns the setting from then on.
    void addCustomDefInfo(MEDIA_FORMAT::QFECustomDefInfo* info);

    // Points a preset at a catalogue encoder; with copyNames, it also takes the names,
    // platform and edit model of that encoder.
    static void BindCostomEncoder(MEDIA_FORMAT::QFECostomEncoder* preset, MEDIA_FORMAT::MediaEncoderChunk* encoder,
                                  bool copyNames);

private:
    void readCustomDefInfo(QXMLElement* element);
    void InitCustomChunk(QFEBaseChunk* catalogueRoot, QList<MEDIA_FORMAT::QFECustomDefInfo*> infos);
    void readCostom(QXMLElement* element);
    void InitRootChunk(QFEBaseChunk* catalogueRoot, QList<MEDIA_FORMAT::QFECostomEncoder*> presets);
    void saveCostom(QXMLElement* element, QFEBaseChunk* root);
    void saveCostomEncoder(QXMLElement* element, MEDIA_FORMAT::QFECostomEncoder* preset);
    void saveCustomDefInfo(QXMLElement* element, MEDIA_FORMAT::QFECustomDefInfo* info);
    static QFEBaseChunk* getSubFileChunk(const QString& encoder, MEDIA_FORMAT::QMediaTypeChunk* mediaType);
    QFEBaseChunk* mediaTypeNode(const MEDIA_FORMAT::QFECostomEncoder* preset) const;

    QString m_filePath;
    QFEBaseChunk* m_rootChunk = nullptr;
    QFEBaseChunk* m_catalogueRoot = nullptr;
    QList<MEDIA_FORMAT::QFECustomDefInfo*> m_customDefInfos;
    // Read from the file but bound to no catalogue encoder: written back unchanged.
    QList<MEDIA_FORMAT::QFECostomEncoder*> m_unboundPresets;
    bool m_saveOnDestroy = true;
};
