#pragma once

#include "playback/effects/QBaseMediaSettings.h"

#include <memory>

class QTextCombinedMediaManager;

// The settings of a combined block (media type 15): its frame is an image layer whose record
// its children's geometry is relative to. The block draws nothing itself; every change of its
// record or block reaches the motion managers of the blocks on its sub-tracks.
class QTextCombinedSetting : public QBaseMediaSettings
{
public:
    QTextCombinedSetting();
    ~QTextCombinedSetting() override;

    bool setImageWatermarkInfo(QImageWatermarkInfo& record, bool isDefault) override;
    int mediaSupperData() override { return ImageLayer; }
    QBaseCombinedMediaManager* combinedMediaManager() override;
    bool initSettings(QBaseMediaInfo& value) override;
    bool waterMarkRefresh(void*) override { return false; }
    bool isSupperWMMotionMgr() override { return true; }
    void setMediaChunk(QMediaBlockChunk* block) override;

    // Every block on the combined block's sub-tracks re-reads this block's image record.
    void synchrMediaSettingToChildMotionMgr();

private:
    std::unique_ptr<QTextCombinedMediaManager> m_combined;
};
