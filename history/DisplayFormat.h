#pragma once

#include "history/HistoryDisplay.h"

#include <QString>

// Turns history values into their on-screen texts. Sizes, bit rates and frequencies use
// decimal units; none of the texts goes through the translator.
class DisplayFormat
{
public:
    static QString filePathFormat(QString path, HistoryDisplay kind);
    static QString sizeFormat(quint64 bytes, HistoryDisplay kind);
    static QString timeFormat(quint64 microseconds, HistoryDisplay kind);
    static QString dateTimeFormat(quint64 seconds, HistoryDisplay kind);
    static QString bitFormat(quint64 bitsPerSecond, HistoryDisplay kind);
    static QString frequencyFormat(quint64 hertz, HistoryDisplay kind);
    static QString channelsFormat(int channels, HistoryDisplay kind);
};
