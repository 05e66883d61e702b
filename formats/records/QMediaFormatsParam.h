#pragma once

#include "formats/records/QFEBaseChunk.h"

#include <QVector>

namespace MEDIA_FORMAT {

// A named value list (bit rates, sample rates) and the base of every value-list entry.
class QMediaFormatsParam : public QFEBaseChunk
{
public:
    QMediaFormatsParam() : QFEBaseChunk(false) {}

    // The values sorted ascending in place, joined by ","; the list stays sorted.
    virtual QString getShowText();
    // The same, joined by line breaks.
    virtual QString getValueText();
    // Replaces the values from a text split at line breaks or commas; a part that is
    // not a number, an empty one included, gives 0.
    virtual void setValueText(const QString& text, bool lineSeparated);

    int lowData = 0;
    int highData = 0;
    int midData = 0;
    QVector<int> values;

private:
    QString sortedValues(const QString& separator);
};

} // namespace MEDIA_FORMAT
