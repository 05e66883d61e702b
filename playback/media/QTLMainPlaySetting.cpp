/*
 * Copies the value's main-file play record into the settings and pushes it to a layer. Init is a
 * refresh that fails on a null layer, and a missing record fails initSettings.
 */
#include "playback/media/QTLMainPlaySetting.h"

#include "playback/values/QBaseMediaInfo.h"

bool QTLMainPlaySetting::initSettings(QBaseMediaInfo& value)
{
    QMainFilePlayInfo* record = mainFilePlayInfo(false);
    if (!record)
        return false;
    value.getMainFilePlayInfo(*record, false);
    return true;
}

bool QTLMainPlaySetting::mainFilePlayInit(void* layer)
{
    return layer && mainFilePlayRefresh(layer);
}

bool QTLMainPlaySetting::mainFilePlayRefresh(void* layer)
{
    return refreshMainFilePlaySet(layer);
}
