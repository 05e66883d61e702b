/*
 * Base for whole-track thumbnail loaders; adds nothing to the image loader.
 */
#include "timeline/model/QBaseTrackDataRefreshObject.h"

QBaseTrackDataRefreshObject::QBaseTrackDataRefreshObject(QObject* parent)
    : QBaseImageDataRefreshObject(parent)
{
}
