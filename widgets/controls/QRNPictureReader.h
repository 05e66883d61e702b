#pragma once

#include <QImage>
#include <QString>

#include <future>

// Reads the program's control pictures, which are stored at twice the size they are drawn at.
// Large ones are decoded into memory backed by huge pages: fresh memory is costly to touch page
// by page, and the window background and the empty-list button alone decode to some 20 MB
// before the first paint.
class QRNPictureReader
{
public:
    // The picture at path as stored, or a null image when it is missing or unreadable.
    static QImage read(const QString& path);
    // The picture at path ready to be drawn, its device pixel ratio telling how many stored
    // pixels it keeps per drawn pixel: 2, or 1 for a large picture when no screen is denser than
    // 1. Such a picture is decoded band by band straight to the drawn size, each pixel exactly
    // what a smoothly transforming painter draws there from the stored picture, so that a
    // quarter of the memory is ever touched.
    static QImage readForScreen(const QString& path);
    // readForScreen on a worker thread (one per processor, taken in the order asked), for a
    // picture needed soon: the rest of the window is built meanwhile. Called on the GUI thread.
    static std::shared_future<QImage> readForScreenSoon(const QString& path);
    // Whether a picture of this stored size is large enough to be read at the drawn size or soon.
    static bool isLarge(const QSize& stored);
    // readForScreen's reduced picture whatever the screens, or a null image when the picture is
    // unreadable.
    static QImage readHalved(const QString& path);
};
