/*
 * Both rules scan the whole input; for example, with values {8, 16, 24} and working 20,
 * pickNotAbove returns 1.
 */
#include "formats/editor/ParamBoxText.h"

int pickNotAbove(const QVector<int>& values, int working)
{
    int chosen = 0;
    for (int i = 0; i < values.size(); ++i) {
        if (values.at(i) <= working)
            chosen = i;
    }
    return chosen;
}

int leadingNumber(const QString& text)
{
    return text.section(QLatin1Char(' '), 0, 0).toInt();
}
