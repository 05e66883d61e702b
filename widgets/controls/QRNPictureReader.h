#pragma once

#include <QImage>
#include <QString>

// Reads the program's control pictures. Large ones are decoded into memory backed by huge pages:
// fresh memory is costly to touch page by page, and the window background and the empty-list
// button alone decode to some 20 MB before the first paint.
class QRNPictureReader
{
public:
    // The picture at path, or a null image when it is missing or unreadable.
    static QImage read(const QString& path);
};
