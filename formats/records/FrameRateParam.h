#pragma once

#include "formats/records/FrameRate.h"
#include "formats/records/QMediaFormatsParam.h"

namespace MEDIA_FORMAT {

// A named list of frame rates. Its texts show the rates; setValueText, inherited,
// fills the integer values, not the rates.
class FrameRateParam : public QMediaFormatsParam
{
public:
    // The rates with up to 6 significant digits, joined by " ,".
    QString getShowText() override;
    // The same rates, one a line.
    QString getValueText() override;

    QVector<FrameRate> frameRates;

private:
    QString joinedRates(const QString& separator) const;
};

} // namespace MEDIA_FORMAT
