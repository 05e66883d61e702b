#pragma once

#include "timeline/model/QTLMediaChunk.h"

#include <memory>

class QBaseVideoRefreshObject;
class QEffectController;
class QTLAudioController;
class QTLCombinerController;
class QTLMotionController;
class QTLTransitionController;

// The block that sits on a track. Besides the media block's state it holds the controllers
// of its effects, audio, transitions, motions and combined sub-tracks (created on first
// use, deleted with the block), the host player's objects, the fixed-main-block flag, the
// link to a combined parent, the thumbnail loader, the minimum-duration rules and the deep
// copy used by the clipboard, the undo commands and combined blocks. The bool value
// "RNTL_MEDIA_REVERSE_KEY" of its storage marks reversed playback.
class QMediaBlockChunk : public QTLMediaChunk
{
public:
    QMediaBlockChunk();
    ~QMediaBlockChunk() override;

    qint64 getMinimumDuration() override;
    bool getIsRatioSpeed() override;

    // Virtual operations in slot order.
    virtual qint64 getMinimumDurationNoTrans();
    virtual qint64 getMinimumDurationNoEffect(bool headTail);
    virtual void setCombinerParent(QMediaBlockChunk* parent);
    virtual QMediaBlockChunk* getCombinerParent();
    virtual QEffectController* getEffectController();
    virtual QTLAudioController* getAudioController();
    virtual QTLTransitionController* getTransitionController();
    virtual QTLMotionController* getMotionController();
    virtual QTLCombinerController* getCombinerController();
    // Copies the source block's data into this one; the copy shares nothing it could change.
    virtual void copyBlockData(QMediaBlockChunk& source);
    // The block deletes the loader.
    virtual void setVideoRefreshObject(QBaseVideoRefreshObject* loader);

    QBaseVideoRefreshObject* getVideoRefreshObject();
    void setWatermarkObject(void* object);
    void* getWatermarkObject();
    void setAudioBgObject(void* object);
    void* getAudioBgObject();
    void setPlayObject(void* object);
    void* getPlayObject();
    void setWatermarkEnable(bool enable);
    bool getWatermarkEnable();
    void setAudioBgEnable(bool enable);
    bool getAudioBgEnable();
    void setFixedMedia(bool fixed);
    bool getFixedMedia();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
