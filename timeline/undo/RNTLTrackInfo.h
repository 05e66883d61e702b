#pragma once

#include <QString>

// What is kept of a removed track to put it back.
struct RNTLTrackInfo
{
    QString name;
    int itemHeight = 80;
    bool visible = true;
    bool locked = false;
    bool empty = false;
    bool muted = false;
};
