#pragma once

#include "media/convert/QRNConverter.h"

// The video-editing workbench's converter thread: runs conversions exactly as
// QRNConverter does, under a class of its own.
class QRNVEConverter : public QRNConverter
{
    Q_OBJECT

public:
    explicit QRNVEConverter(QObject* parent = nullptr);
};
