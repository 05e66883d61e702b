/*
 * Converts the value list to and from text; both getters sort the stored values in place first, so
 * reading the text also reorders the values, and setValueText rebuilds the list from nothing.
 */
#include "formats/records/QMediaFormatsParam.h"

#include <QStringList>

#include <algorithm>

namespace MEDIA_FORMAT {

QString QMediaFormatsParam::getShowText()
{
    return sortedValues(QStringLiteral(","));
}

QString QMediaFormatsParam::getValueText()
{
    return sortedValues(QStringLiteral("\n"));
}

void QMediaFormatsParam::setValueText(const QString& text, bool lineSeparated)
{
    values.clear();
    // Example: "128,64,,256" split at commas gives 128, 64, 0 and 256, and getShowText then
    // returns "0,64,128,256".
    const QStringList parts = text.split(lineSeparated ? QLatin1Char('\n') : QLatin1Char(','));
    for (const QString& part : parts)
        values.append(part.toInt());
}

QString QMediaFormatsParam::sortedValues(const QString& separator)
{
    std::sort(values.begin(), values.end());
    QStringList parts;
    parts.reserve(values.size());
    for (int value : values)
        parts.append(QString::number(value));
    return parts.join(separator);
}

} // namespace MEDIA_FORMAT
