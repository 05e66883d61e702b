#pragma once

#include "formats/picker/QFEPaneModel.h"

namespace MEDIA_FORMAT {
class MediaDefInfo;
class MediaEncoderChunk;
}

// Encoder presets: icon, name, main parameter and the Edit button's column.
class QSubFileTypeModel : public QFEPaneModel
{
public:
    explicit QSubFileTypeModel(QObject* parent = nullptr);

    void setStringSign(const QString& sign) { m_stringSign = sign; }

    // Resolution, bit depth or bit rate of a preset, whichever it fixes first.
    static QString mainParameterText(const MEDIA_FORMAT::MediaEncoderChunk& encoder);
    static QString mainParameterText(const MEDIA_FORMAT::MediaDefInfo& values);

protected:
    QVariant displayData(const QModelIndex& index) const override;

private:
    QString m_stringSign;
};
