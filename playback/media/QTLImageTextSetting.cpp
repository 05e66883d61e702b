#include "playback/media/QTLImageTextSetting.h"

bool QTLImageTextSetting::initSettings(QBaseMediaInfo& value)
{
    const bool ok = QStdTextSetting::initSettings(value);
    if (QImageWatermarkInfo* image = imageWatermarkInfo(false))
        image->reservedFlag2 = false;
    fillImage(value, MemorySource::PlainStream);
    return ok;
}

bool QTLImageTextSetting::waterMarkInit(void* layer)
{
    return QStdTextSetting::waterMarkInit(layer);
}

// The picture follows the text once an effect manager draws it; without one the text alone
// is pushed.
bool QTLImageTextSetting::waterMarkRefresh(void* layer)
{
    return refreshTextWatermarkSet(layer);
}
