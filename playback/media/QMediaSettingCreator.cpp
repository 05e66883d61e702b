/*
 * Maps a media type to a newly allocated settings object through a fixed table, and deletes what
 * it made.
 */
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

// There is one factory per class, so the table holds plain function pointers.
template <class T>
QBaseMediaSettings* make()
{
    return new T;
}

// Types 7 and 8 share the preset class; 7 marks it as an image layer and 8 does not.
template <bool Image>
QBaseMediaSettings* preset()
{
    auto* settings = new QTLPresetSetting;
    settings->setIsImageWaterMarkSetting(Image);
    return settings;
}

// Types 3 and 12 share the image class, which is told its type.
QBaseMediaSettings* picture3() { return new QTLImageSetting(3); }
QBaseMediaSettings* picture12() { return new QTLImageSetting(12); }

// Media type to the class of its settings; a type not listed has none.
const struct {
    int mediaType;
    QBaseMediaSettings* (*create)();
} kSettingsByType[] = {
    {1, make<QTLVideoSetting>},     {2, make<QTLAudioSetting>},      {3, picture3},
    {4, make<QStdTextSetting>},     {5, make<QTLTemplateSetting>},   {6, make<QTLMainPlaySetting>},
    {7, preset<true>},              {8, preset<false>},              {9, make<QTLImageTextSetting>},
    {12, picture12},                {13, make<QToolMediaSetting>},   {15, make<QTextCombinedSetting>},
};

} // namespace

QBaseMediaSettings* QMediaSettingCreator::mediaSettingsCreate(int mediaType)
{
    // Linear search: the first matching row wins, and an unlisted type returns null.
    for (const auto& row : kSettingsByType)
        if (row.mediaType == mediaType)
            return row.create();
    return nullptr;
}

void QMediaSettingCreator::mediaSettingsRelease(QBaseMediaSettings* settings)
{
    // Deleting null does nothing.
    delete settings;
}
