#pragma once

#include "formats/records/QMediaFormatsParam.h"

namespace MEDIA_FORMAT {

// A named channel layout, linked to the audio bit-rate list that suits it.
class ChannelsParam : public QMediaFormatsParam
{
public:
    QString getShowText() override { return QString::number(channels); }
    QString getValueText() override { return QString::number(channels); }

    int channels = 0;
    QMediaFormatsParam* bitRate = nullptr; // not owned
};

} // namespace MEDIA_FORMAT
