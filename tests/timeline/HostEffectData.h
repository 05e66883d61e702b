#pragma once

// What a host keeps on keyframes and motions, as the tests' host: a number carried in the
// holder's data pointer (so the snapshot can print it), cloned and compared by value, with a
// count of live holders so that every clone is seen released.

#include "timeline/effects/QBaseKeyframeInfo.h"

#include <QtGlobal>

class HostEffectData : public QBaseKeyframeInfo
{
public:
    explicit HostEffectData(int value)
        : QBaseKeyframeInfo(reinterpret_cast<void*>(static_cast<quintptr>(value)))
    {
        ++alive();
    }
    ~HostEffectData() override { --alive(); }

    QBaseMediaDataController* mediaClone() override { return new HostEffectData(value()); }
    bool compare(QBaseMediaDataController& other) override { return mediaData() == other.mediaData(); }

    int value() { return valueOf(this); }
    static int valueOf(QBaseMediaDataController* data)
    {
        return data ? static_cast<int>(reinterpret_cast<quintptr>(data->mediaData())) : -1;
    }
    static int& alive()
    {
        static int count = 0;
        return count;
    }
};
