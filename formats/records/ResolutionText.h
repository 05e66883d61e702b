#pragma once

#include <QSize>
#include <QString>

// Resolution texts as the format editor shows and takes them.

// "%1%2%3" of width, separator and height.
void FormatResolutionText(QString& text, const QSize& size, const QString& separator);

// The first of "*", "x" and "X" that the text holds separates width and height; a text
// with none, or starting with it, leaves the size as it was. A part that is not a
// number gives 0.
void ParseResolutionText(QSize& size, const QString& text);
