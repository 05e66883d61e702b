#pragma once

#include <QtGlobal>

class QTransitionBlockChunk;

// A transition kept aside while its block is edited, to be put back afterwards.
struct TLMediaTransInfo
{
    bool isHead = true;
    qint64 transitionDuration = 0;
    qint64 bridgeDuration = 0;
    QTransitionBlockChunk* transition = nullptr;
};
