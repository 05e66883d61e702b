#pragma once

#include "media/analysis/QXBBaseFromatManager.h"

#include <QString>

class QFEBaseChunk;
class QFECostomFormatList;
class QMediaFormatList;
class QRecentFormatList;

namespace MEDIA_FORMAT {
class MediaEncoderChunk;
class QFEFormatChunk;
class QMediaTypeChunk;
}

// Everything known about output format presets: the value lists, the catalogue tree,
// the user's custom and recent presets and the current preset, whose conversion record
// it broadcasts to the format observers. The catalogue is read once, at construction;
// the three per-user files are written once, at destruction.
class QRNFormatManager : public QXBBaseFromatManager
{
    Q_OBJECT

public:
    // Applied while the catalogue is read, and by setFormatFilter to a tree already read.
    enum FormatFilter : int {
        NoFilter = 2,
        HideAudioAndVideo = 4,
        HideAudioOnly = 8,
        HideVideoOnly = 16,
        SourceFileTypesOnly = 32
    };
    using FormatFilters = QFlags<FormatFilter>;

    QRNFormatManager(QObject* parent, FormatFilters filter, const QString& catalogueFile, const QString& customFile,
                     const QString& recentFile, const QString& currentFile);
    // Writes the current, then the recent, then the custom file, unless the catalogue
    // could not be read: the user's files are then left as they are.
    ~QRNFormatManager() override;

    void loadData(QString path);
    void readDataNode(const QString& path);
    void readCurFormat(QString path);
    // The current preset into the file (the one it was read from when empty); false,
    // logged, when it could not be written.
    bool saveCurFormat(QString path);
    // The whole catalogue with its value lists into one file.
    bool saveDate(QString path);

    QMediaFormatList* FormatList() const { return m_formatList; }
    QFEBaseChunk* getRootNode() const { return m_rootNode; }
    MEDIA_FORMAT::QFEFormatChunk* currentFormat() const { return m_currentFormat; }
    QFECostomFormatList* CostomList();
    QRecentFormatList* RecentList();
    // Whether the catalogue file was read.
    bool isCatalogueLoaded() const { return m_rootNode != nullptr; }

    // The default preset, applied only when no current preset exists.
    void setInitCurrentFormat(const QString& categorie, const QString& mediaType, const QString& encoder);
    // Makes the named preset current when it exists.
    bool setCurrentFormat(const QString& categorie, const QString& mediaType, const QString& encoder);
    // Overwrites the current preset with a picked one; nothing without a current preset.
    void setCurrentFormat(const MEDIA_FORMAT::QFEFormatChunk& preset);
    void releaseCurFormat();
    // The conversion record of the named preset, the current one unchanged.
    bool getFormatInfo(QXBFormatInfo& info, const QString& categorie, const QString& mediaType,
                       const QString& encoder);
    // A copy of the named catalogue encoder preset; never one of the user's presets.
    bool getMediaChunk(MEDIA_FORMAT::MediaEncoderChunk& encoder, const QString& categorie, const QString& mediaType,
                       const QString& encoderName);

    // These only hide or show nodes; the tree keeps them.
    void setFormatFilter(FormatFilters filter);
    // Hides the filtered presets of a media type; whether none of them is left.
    bool FileTypeChunkFilter(MEDIA_FORMAT::QMediaTypeChunk* mediaType, FormatFilters filter);
    void setUseSourceFile(bool show);
    void setUseLossless(bool show);
    void setUseSameAsSource(bool show);
    void clearMediaDatas();

    QXBBaseFormatSetting* createFormatSetting() override;
    void InitFormatSetting() override;

private:
    // Resolves the names against the catalogue and the custom presets.
    bool bindPreset(MEDIA_FORMAT::QFEFormatChunk* preset);
    void broadcastCurrent();

    QMediaFormatList* m_formatList = nullptr;
    QString m_catalogueFile;
    QString m_currentFile;
    QFEBaseChunk* m_rootNode = nullptr;
    QFECostomFormatList* m_costomList = nullptr;
    QRecentFormatList* m_recentList = nullptr;
    MEDIA_FORMAT::QFEFormatChunk* m_currentFormat = nullptr;
    int m_filter = NoFilter;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(QRNFormatManager::FormatFilters)
