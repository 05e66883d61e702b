/*
 * Settings of a combined block. The block holds a lazily created combined media manager and an
 * image record that its children follow. Whenever the record or the block changes,
 * synchrMediaSettingToChildMotionMgr walks the block's sub-tracks through a temporary track
 * manager. Each child's motion manager then re-reads the combined setting.
 */
#include "playback/media/QTextCombinedSetting.h"

#include "playback/effects/QTextCombinedMediaManager.h"
#include "playback/effects/QWatermarkMotionManager.h"
#include "playback/values/QBaseMediaInfo.h"
#include "timeline/model/QCombinerTrackManger.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"

QTextCombinedSetting::QTextCombinedSetting()
    : QBaseMediaSettings(15)
{
    creatWMMotionMgr();
}

QTextCombinedSetting::~QTextCombinedSetting() = default;

QBaseCombinedMediaManager* QTextCombinedSetting::combinedMediaManager()
{
    // The manager is created on the first request and owned here until the settings are destroyed.
    if (!m_combined)
        m_combined = std::make_unique<QTextCombinedMediaManager>();
    return m_combined.get();
}

bool QTextCombinedSetting::initSettings(QBaseMediaInfo& value)
{
    QImageWatermarkInfo* current = imageWatermarkInfo(false);
    if (!current)
        return false;
    QImageWatermarkInfo record;
    // The value's current record replaces ours without a child sync.
    if (value.getImageWatermarkInfo(record, false))
        *current = record;
    QImageWatermarkInfo byDefault;
    // The default record goes through the override, so children are synced when a default exists.
    if (value.getImageWatermarkInfo(byDefault, true))
        setImageWatermarkInfo(byDefault, true);
    return true;
}

bool QTextCombinedSetting::setImageWatermarkInfo(QImageWatermarkInfo& record, bool isDefault)
{
    const bool ok = QBaseMediaSettings::setImageWatermarkInfo(record, isDefault);
    synchrMediaSettingToChildMotionMgr();
    return ok;
}

void QTextCombinedSetting::setMediaChunk(QMediaBlockChunk* block)
{
    // The base class stores the block first, because the sync reads it back through getMediaChunk.
    QBaseMediaSettings::setMediaChunk(block);
    synchrMediaSettingToChildMotionMgr();
}

void QTextCombinedSetting::synchrMediaSettingToChildMotionMgr()
{
    QMediaBlockChunk* block = getMediaChunk();
    // Before a block is set there are no children to reach.
    if (!block)
        return;
    // A parentless local track manager is pointed at this block only to list its tracks.
    QCombinerTrackManger combiner(nullptr);
    combiner.setCombinerMediaChunk(block);
    QTrackItemChunk* root = combiner.currtTrackItems();
    // Children that are not tracks or media blocks, or that have no settings or motion manager,
    // are skipped.
    for (int i = 0; root && i < root->getChildrenCount(); ++i) {
        auto* track = dynamic_cast<QTrackItemChunk*>(root->getChildren(unsigned(i)));
        for (int j = 0; track && j < track->getChildrenCount(); ++j) {
            auto* child = dynamic_cast<QMediaBlockChunk*>(track->getChildren(unsigned(j)));
            auto* settings = child ? static_cast<QBaseMediaSettings*>(child->getMediaSettingData()) : nullptr;
            if (QWatermarkMotionManager* motion = settings ? settings->watermarkMotionMgr() : nullptr)
                motion->synchrCombinedSetting();
        }
    }
}
