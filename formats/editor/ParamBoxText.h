#pragma once

#include <QString>
#include <QVector>

// Rules the format editor's panes share for their value boxes.

// The index of the last value not above `working`, else 0: the entry a box shows for a
// value it does not list.
int pickNotAbove(const QVector<int>& values, int working);

// The integer before the first blank ("128 kbps" gives 128); 0 for a text that does not
// start with a number.
int leadingNumber(const QString& text);
