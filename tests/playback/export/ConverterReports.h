#pragma once

#include "playback/export/QTLConverterManager.h"

#include <QList>
#include <QObject>

// The states and progress of an export manager as they reach the GUI thread.
struct ConverterReports : QObject
{
    explicit ConverterReports(QTLConverterManager& manager)
    {
        connect(&manager, &QTLConverterManager::emitConvertState, this, [this](int s) { states << s; });
        connect(&manager, &QTLConverterManager::emitConvertProgress, this, [this](int p) { progress << p; });
    }
    // A run has ended, or a start was refused.
    bool ended() const { return !states.isEmpty() && QList<int>{1, 2, 4, 5}.contains(states.last()); }

    QList<int> states;
    QList<int> progress;
};
