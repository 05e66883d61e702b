#pragma once

#include <QtGlobal>

class QTransitionBlockChunk;

// A transition kept aside while its block is pasted, to be bridged again afterwards.
struct TLMediaTransInfo
{
    bool isHead = true;
    qint64 transitionDuration = 0;
    // The partner's duration in the source bridge; 0 or less without partner.
    qint64 bridgeDuration = 0;
    // The transition the record was taken from.
    QTransitionBlockChunk* transition = nullptr;
};
