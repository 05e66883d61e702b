#pragma once

#include "media/records/baseIndexItemInfo.h"

// One audio track of the source.
class AudioItemInfo : public baseIndexItemInfo
{
public:
    AudioItemInfo();
    ~AudioItemInfo() override;
};
