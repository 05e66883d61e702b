#include "formats/records/FrameRateParam.h"

#include <QStringList>

namespace MEDIA_FORMAT {

QString FrameRateParam::getShowText()
{
    return joinedRates(QStringLiteral(" ,"));
}

QString FrameRateParam::getValueText()
{
    return joinedRates(QStringLiteral("\n"));
}

QString FrameRateParam::joinedRates(const QString& separator) const
{
    QStringList parts;
    parts.reserve(frameRates.size());
    // Through double with 6 digits: 29.97f shows as 29.97, not as its binary expansion.
    for (const FrameRate& rate : frameRates)
        parts.append(QString::number(double(rate.value), 'g', 6));
    return parts.join(separator);
}

} // namespace MEDIA_FORMAT
