/*
 * Drops only one leading "@": "@@Font" becomes "@Font".
 */
#include "media/convert/FontNameText.h"

QByteArray FontNameText::withoutVerticalMark(const QByteArray& utf8Name)
{
    if (utf8Name.startsWith('@'))
        return utf8Name.mid(1);
    return utf8Name;
}
