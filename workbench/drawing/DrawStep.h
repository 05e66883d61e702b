#pragma once

#include <QList>
#include <QString>

// One recorded drawing step. Nothing records steps yet; the record is kept for the undo stack.
struct DrawStep
{
    QString text;
    qint64 value = 0;
    QList<qint64> items;
};
