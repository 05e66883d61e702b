#pragma once

#include "playback/values/DSize.h"
#include "playback/values/QAudioBackgroundInfo.h"
#include "playback/values/QImageWatermarkInfo.h"
#include "playback/values/QMainFilePlayInfo.h"
#include "playback/values/QTextWatermarkInfo.h"

#include <memory>

class QBaseAgileSettings;
class QBaseCombinedMediaManager;
class QBaseMediaInfo;
class QMediaBlockChunk;
class QMediaHeadTailEffectManager;
class QThirdEffectManager;
class QWatermarkMotionManager;

// The live settings object of one timeline media block. It keeps its own current and default
// layer records, made on first access for the layer kinds its mask (mediaSupperData: 1 image,
// 2 text, 4 audio, 8 main file; 16 marks a tool layer's region effect) names, and pushes them
// into the block's codec-library layers.
// The layer argument of every init and refresh is the layer its caller has already selected.
// It owns the block's effect manager, its head/tail manager and its watermark motion manager;
// a combined block's settings add the combined-media manager.
class QBaseMediaSettings
{
public:
    enum LayerBits { ImageLayer = 1, TextLayer = 2, AudioLayer = 4, MainFileLayer = 8, ToolLayer = 16 };

    explicit QBaseMediaSettings(int mediaType);
    virtual ~QBaseMediaSettings();
    QBaseMediaSettings(const QBaseMediaSettings&) = delete;
    QBaseMediaSettings& operator=(const QBaseMediaSettings&) = delete;

    virtual bool refreshMediaSource(QBaseMediaInfo& value);
    virtual bool getImageWatermarkInfo(QImageWatermarkInfo& record, bool isDefault);
    virtual bool setImageWatermarkInfo(QImageWatermarkInfo& record, bool isDefault);
    virtual bool getAudioBgInfo(QAudioBackgroundInfo& record, bool isDefault);
    virtual bool setAudioBgInfo(QAudioBackgroundInfo& record, bool isDefault);
    virtual bool getTextWatermarkInfo(QTextWatermarkInfo& record, bool isDefault);
    virtual bool setTextWatermarkInfo(QTextWatermarkInfo& record, bool isDefault);
    virtual bool getMainFilePlayInfo(QMainFilePlayInfo& record, bool isDefault);
    virtual bool setMainFilePlayInfo(QMainFilePlayInfo& record, bool isDefault);
    virtual int mediaSupperData() = 0;
    virtual bool getCombinedRelativeScreenImage(QImageWatermarkInfo& record);
    virtual bool getCombinedRelativeScreenText(QTextWatermarkInfo& record);
    virtual bool getScreenRelativeCombinedImage(QImageWatermarkInfo& record);
    virtual bool getScreenRelativeCombinedText(QTextWatermarkInfo& record);
    virtual QThirdEffectManager* thirdEffectManager();
    virtual QMediaHeadTailEffectManager* headTailEffectManager();
    virtual QBaseAgileSettings* getAgileSettingObject();
    virtual QWatermarkMotionManager* watermarkMotionMgr();
    virtual QBaseCombinedMediaManager* combinedMediaManager();
    virtual void setSourceProjectRes(unsigned int width, unsigned int height);
    virtual void getSourceProjectRes(unsigned int& width, unsigned int& height);
    virtual void setSourceProjectFrameRate(unsigned int num, unsigned int den);
    virtual void getSourceProjectFrameRate(unsigned int& num, unsigned int& den);
    virtual bool initSettings(QBaseMediaInfo& value) = 0;
    virtual bool initDefaultSetting();
    virtual bool waterMarkInit(void* layer);
    virtual bool waterMarkRefresh(void* layer);
    virtual bool audioBgInit(void* layer);
    virtual bool audioBgRefresh(void* layer);
    virtual bool mainFilePlayInit(void* layer);
    virtual bool mainFilePlayRefresh(void* layer);
    virtual bool initThirdEffect(QBaseMediaInfo& value);
    virtual QThirdEffectManager* createThirdEffectMgr();
    virtual QMediaHeadTailEffectManager* createHeadTailEffectMgr();
    virtual bool refreshMediaTime(void* layer);
    virtual bool refreshImageWatermarkSet(void* layer);
    virtual bool refreshTextWatermarkSet(void* layer);
    virtual bool refreshAudioBackgroundSet(void* layer);
    virtual bool refreshMainFilePlaySet(void* layer);
    virtual bool refreshAudioMultiVolume(void* layer);
    virtual bool isSupperWMMotionMgr();
    virtual void creatWMMotionMgr();
    virtual void setMediaChunk(QMediaBlockChunk* block);
    virtual QMediaBlockChunk* getMediaChunk();
    virtual void setPlayerTextWatermarkInfo(QTextWatermarkInfo& record);
    virtual bool getPlayerTextWatermarkInfo(QTextWatermarkInfo& record);

    // Pushes one text record onto the layer (Algorithms of the text push, without measuring).
    bool refreshTextWatermarkSet(void* layer, QTextWatermarkInfo* record);

    int mediaType() const { return m_mediaType; }
    int areaEffectType() const { return m_areaEffectType; }
    void setAreaEffectType(int type) { m_areaEffectType = type; }
    void setAgileSettingObject(QBaseAgileSettings* agile) { m_agile = agile; }
    void synchrMediaSettingToMotionMgr();
    void synchrEffectToMotionMgr();
    QImageWatermarkInfo* getCombindImageInfo();
    // Pushes the record and measures its laid-out box, as fractions of the project size.
    bool getTextWatermarkRect(void* layer, QTextWatermarkInfo* record, MEDIA::DSize& size);

    // The records themselves, made on first access; null when the mask lacks the layer.
    QImageWatermarkInfo* imageWatermarkInfo(bool isDefault);
    QTextWatermarkInfo* textWatermarkInfo(bool isDefault);
    QAudioBackgroundInfo* audioBackgroundInfo(bool isDefault);
    QMainFilePlayInfo* mainFilePlayInfo(bool isDefault);

    static void setWkTextResScale(int scale) { m_wkTextResScale = scale; }
    static int getWkTextResScale() { return m_wkTextResScale; }

protected:
    // How a layer record opens the value's in-memory media.
    enum class MemorySource { KeyedStream, PlainStream, SourcePlayer };

    // Fills the current record of that kind from the value (its own record when it has one,
    // else its file path and in-memory media), then the default record. False without the layer.
    bool fillImage(QBaseMediaInfo& value, MemorySource source);
    bool fillAudio(QBaseMediaInfo& value);
    // The default record from the value's default, else as a copy of the current record.
    void fillDefaultImage(QBaseMediaInfo& value);
    void fillDefaultAudio(QBaseMediaInfo& value);
    void fillDefaultText(QBaseMediaInfo& value);
    // Hands the image or audio record's source to the layer: source player or object, memory
    // stream, else the file (the reversed copy when asked for and present).
    void setImageSource(void* layer);
    void setAudioSource(void* layer);
    QCodecStreamRef openFileStream(const QString& path, const QString& reversePath, bool reverse,
                                   quint32 keySelector, bool& reversed);

private:
    bool has(int bit) { return (mediaSupperData() & bit) != 0; }
    // A copy of the record in the project frame when the block is a combined block's child;
    // a record that adopts the combined scale takes the converted scales for good.
    QTextWatermarkInfo combinedTextCopy(void* layer, QTextWatermarkInfo& current);
    // The project size: the source resolution when set, else the layer's video size.
    void projectSize(void* layer, double& width, double& height);

    static int m_wkTextResScale;

    int m_mediaType;
    int m_areaEffectType = 0;
    std::unique_ptr<QImageWatermarkInfo> m_image;
    std::unique_ptr<QTextWatermarkInfo> m_text;
    std::unique_ptr<QAudioBackgroundInfo> m_audio;
    std::unique_ptr<QMainFilePlayInfo> m_mainPlay;
    QThirdEffectManager* m_thirdEffect = nullptr;
    QMediaHeadTailEffectManager* m_headTail = nullptr;
    std::unique_ptr<QImageWatermarkInfo> m_imageDefault;
    std::unique_ptr<QTextWatermarkInfo> m_textDefault;
    std::unique_ptr<QAudioBackgroundInfo> m_audioDefault;
    std::unique_ptr<QMainFilePlayInfo> m_mainPlayDefault;
    QBaseAgileSettings* m_agile = nullptr;
    std::unique_ptr<QTextWatermarkInfo> m_playerText;
    QWatermarkMotionManager* m_motion = nullptr;
    QMediaBlockChunk* m_block = nullptr;
    unsigned int m_projectWidth = 0;
    unsigned int m_projectHeight = 0;
    unsigned int m_frameRateNum = 25;
    unsigned int m_frameRateDen = 1;
};
