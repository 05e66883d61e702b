/*
 * Shows and parses the picture size through the ResolutionText helpers.
 */
#include "formats/records/QResolutionsParam.h"

#include "formats/records/ResolutionText.h"

namespace MEDIA_FORMAT {

QString QResolutionsParam::getShowText()
{
    // Example: a node named "HD" of 1280 by 720 shows "HD:1280*720".
    return QStringLiteral("%1:%2*%3").arg(Name()).arg(width).arg(height);
}

QString QResolutionsParam::getValueText()
{
    QString text;
    FormatResolutionText(text, QSize(width, height), QStringLiteral("*"));
    return text;
}

void QResolutionsParam::setResolutionText(const QString& text)
{
    // Parsing starts from the current size, so a rejected text leaves width and height unchanged.
    QSize size(width, height);
    ParseResolutionText(size, text);
    width = size.width();
    height = size.height();
}

} // namespace MEDIA_FORMAT
