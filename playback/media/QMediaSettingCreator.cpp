#include "playback/media/QMediaSettingCreator.h"

#include "playback/media/QStdTextSetting.h"
#include "playback/media/QTLAudioSetting.h"
#include "playback/media/QTLImageSetting.h"
#include "playback/media/QTLImageTextSetting.h"
#include "playback/media/QTLMainPlaySetting.h"
#include "playback/media/QTLPresetSetting.h"
#include "playback/media/QTLTemplateSetting.h"
#include "playback/media/QTLVideoSetting.h"
#include "playback/media/QTextCombinedSetting.h"
#include "playback/media/QToolMediaSetting.h"

namespace {

QBaseMediaSettings* preset(bool image)
{
    auto* settings = new QTLPresetSetting;
    settings->setIsImageWaterMarkSetting(image);
    return settings;
}

} // namespace

QBaseMediaSettings* QMediaSettingCreator::mediaSettingsCreate(int mediaType)
{
    switch (mediaType) {
    case 1:
        return new QTLVideoSetting;
    case 2:
        return new QTLAudioSetting;
    case 3:
    case 12:
        return new QTLImageSetting(mediaType);
    case 4:
        return new QStdTextSetting;
    case 5:
        return new QTLTemplateSetting;
    case 6:
        return new QTLMainPlaySetting;
    case 7:
        return preset(true);
    case 8:
        return preset(false);
    case 9:
        return new QTLImageTextSetting;
    case 13:
        return new QToolMediaSetting;
    case 15:
        return new QTextCombinedSetting;
    default:
        return nullptr;
    }
}

void QMediaSettingCreator::mediaSettingsRelease(QBaseMediaSettings* settings)
{
    delete settings;
}
