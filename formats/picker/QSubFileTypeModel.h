#pragma once

#include "widgets/views/QBaseDetailsModel.h"

namespace MEDIA_FORMAT {
class MediaDefInfo;
class MediaEncoderChunk;
}

// Encoder presets: icon, name, main parameter and the Edit button's column.
class QSubFileTypeModel : public QBaseDetailsModel
{
public:
    explicit QSubFileTypeModel(QObject* parent = nullptr);

    void setStringSign(const QString& sign) { m_stringSign = sign; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Resolution, bit depth or bit rate of a preset, whichever it fixes first.
    static QString mainParameterText(const MEDIA_FORMAT::MediaEncoderChunk& encoder);
    static QString mainParameterText(const MEDIA_FORMAT::MediaDefInfo& values);

private:
    QString m_stringSign;
};
