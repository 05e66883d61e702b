#pragma once

#include "widgets/views/QBaseDetailsModel.h"

namespace MEDIA_FORMAT {
class QFEFormatChunk;
}

// Recently used presets: icon, media type, encoder, main parameter and the Delete button's column.
class QFERecentModel : public QBaseDetailsModel
{
public:
    explicit QFERecentModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Resolution or bit rate of the preset an entry is bound to; automatic flags do not count here.
    static QString mainParameterText(const MEDIA_FORMAT::QFEFormatChunk& entry);
};
