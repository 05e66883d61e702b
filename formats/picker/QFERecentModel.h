#pragma once

#include "formats/picker/QFEPaneModel.h"

namespace MEDIA_FORMAT {
class QFEFormatChunk;
}

// Recently used presets: icon, media type, encoder, main parameter and the Delete button's column.
class QFERecentModel : public QFEPaneModel
{
public:
    explicit QFERecentModel(QObject* parent = nullptr);


    // Resolution or bit rate of the preset an entry is bound to; automatic flags do not count here.
    static QString mainParameterText(const MEDIA_FORMAT::QFEFormatChunk& entry);

protected:
    QVariant displayData(const QModelIndex& index) const override;
};
