#pragma once

#include "formats/records/QMediaFormatsParam.h"

namespace MEDIA_FORMAT {

// A named picture size, linked to the video bit-rate list that suits it.
class QResolutionsParam : public QMediaFormatsParam
{
public:
    // "name:width*height".
    QString getShowText() override;
    // "width*height".
    QString getValueText() override;
    // Takes "1920x1080", "1280X720" or "640*480"; a text without a separator, or one
    // that starts with it, leaves the size as it was.
    void setResolutionText(const QString& text);

    int width = 0;
    int height = 0;
    QMediaFormatsParam* bitRate = nullptr; // not owned
};

} // namespace MEDIA_FORMAT
