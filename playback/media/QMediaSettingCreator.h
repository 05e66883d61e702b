#pragma once

class QBaseMediaSettings;

// Makes a block's settings object from the media type of its value.
class QMediaSettingCreator
{
public:
    virtual ~QMediaSettingCreator() = default;

    // None for a type without settings (0, 10, 11, 14, 16 and any other unknown type).
    virtual QBaseMediaSettings* mediaSettingsCreate(int mediaType);
    virtual void mediaSettingsRelease(QBaseMediaSettings* settings);
};
