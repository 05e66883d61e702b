#pragma once

#include <QByteArray>

// Font names as the codec library takes them: the "@" of a vertical-writing font name
// is not part of the family.
class FontNameText
{
public:
    static QByteArray withoutVerticalMark(const QByteArray& utf8Name);
};
