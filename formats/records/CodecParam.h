#pragma once

#include "formats/records/QMediaFormatsParam.h"

namespace MEDIA_FORMAT {

// An entry of the video or audio codec list: its name is the 4-character encoder key
// the codec library receives, its title what the user sees.
class CodecParam : public QMediaFormatsParam
{
public:
    CodecParam() = default;
    CodecParam(const QString& name, const QString& codecTitle)
    {
        setName(name);
        title = codecTitle;
    }

    QString getShowText() override { return title; }
    QString getValueText() override { return title; }
    void setCodecTitle(const QString& text) { title = text; }

    QString title;
};

} // namespace MEDIA_FORMAT
