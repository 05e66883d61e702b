#pragma once

#include <QObject>
#include <QVariant>

#include <map>

class QBaseAgileSettings;
class QBaseMediaInfo;
class QBaseMediaSettings;
class QMediaBlockChunk;
class QMediaSettingCreator;

// Keeps one live settings object per timeline media block, made by the creator from the
// block's value, and routes layer requests to it. Reference counted: the release that reaches
// 0 deletes it. The blocks' setting data point at the objects kept here, so releaseAll and
// recreateRefresh are for when the blocks themselves are discarded.
class QTrackMediaDelegate : public QObject
{
    Q_OBJECT

public:
    explicit QTrackMediaDelegate(QObject* parent = nullptr);
    ~QTrackMediaDelegate() override;

    void addRef() { ++m_refCount; }
    void release();

    // An outside creator is never freed; the delegate's own is freed when replaced.
    void setSettingCreator(QMediaSettingCreator* creator);
    QMediaSettingCreator* settingCreator() const { return m_creator; }
    void setAgileSetting(QBaseAgileSettings* agile) { m_agile = agile; }
    static void initMediaSettings(QBaseMediaInfo* value, QBaseMediaSettings* settings);
    QBaseMediaSettings* findSettingsForChunk(QMediaBlockChunk* block) const;
    void releaseAll();
    void recreateRefresh();

    virtual QBaseMediaSettings* createMediaSettings(QMediaBlockChunk* block);
    virtual void deleteMediaSettings(QBaseMediaSettings* settings);
    virtual bool blockChunkWaterInit(QMediaBlockChunk* block, void* layer);
    virtual bool blockChunkWaterRefresh(QMediaBlockChunk* block, void* layer);
    virtual bool blockChunkAudioBgInit(QMediaBlockChunk* block, void* layer);
    virtual bool blockChunkAudioBgRefresh(QMediaBlockChunk* block, void* layer);
    virtual bool blockChunkAudioBgVolumeRefresh(QMediaBlockChunk* block, void* layer);
    virtual bool blockChunkTimeRefresh(QMediaBlockChunk* block, void* layer);
    virtual bool blockChunkMainFilePlayInit(QMediaBlockChunk* block, void* layer);
    virtual bool blockChunkMainFilePlayRefresh(QMediaBlockChunk* block, void* layer);
    // For copy and paste: the block's value with the settings' records in it.
    virtual bool copySettingsData(QMediaBlockChunk* block, QVariant& data);
    virtual bool copySettingsAudioData(QMediaBlockChunk* block, QVariant& data);
    virtual bool refreshSettingsSourceData(QMediaBlockChunk* block);

public slots:
    bool addMediaSettings(QMediaBlockChunk* block);
    bool removeMediaSettings(QMediaBlockChunk* block);

private:
    // The block's value, when its variant holds one.
    static bool blockValue(QMediaBlockChunk* block, QBaseMediaInfo& value);
    bool copyData(QMediaBlockChunk* block, QVariant& data, bool audioOnly);

    std::map<QMediaBlockChunk*, QBaseMediaSettings*> m_settings;
    QMediaSettingCreator* m_creator;
    QBaseAgileSettings* m_agile = nullptr;
    bool externalCreator = false;
    int m_refCount = 1;
};
