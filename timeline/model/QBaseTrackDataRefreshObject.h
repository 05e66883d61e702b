#pragma once

#include "timeline/model/QBaseImageDataRefreshObject.h"

// The whole-track thumbnail loader's base.
class QBaseTrackDataRefreshObject : public QBaseImageDataRefreshObject
{
    Q_OBJECT

public:
    explicit QBaseTrackDataRefreshObject(QObject* parent = nullptr);
};
