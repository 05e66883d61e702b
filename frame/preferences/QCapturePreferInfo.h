#pragma once

#include <QtGlobal>

// The Capturing page's values: which recordings go and how recordings are split.
class QCapturePreferInfo
{
public:
    bool isFilterTime = true;
    quint64 filterTime = 3000000;     // microseconds
    bool isRecordNewReplay = true;
    bool isSmallSplit = true;
    bool isSilenceSplit = false;
    quint64 silenceTime = 500000;     // microseconds
};
