#pragma once

#include <QImage>

// One thumbnail request, or one finished thumbnail. The request's size and media id are
// taken when it is made, so that the worker reads only the record.
class QTLVideImageDataInfo
{
public:
    QTLVideImageDataInfo() = default;
    QTLVideImageDataInfo(const QTLVideImageDataInfo& other);
    QTLVideImageDataInfo& operator=(const QTLVideImageDataInfo& other);
    ~QTLVideImageDataInfo();

    qint64 time = 0;
    QImage* image = nullptr;
    bool inUse = false;
    int mediaId = 0;
    int width = 0;
    int height = 0;
};
