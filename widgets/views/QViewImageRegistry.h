#pragma once

#include <QImage>
#include <QString>

// Images that rows keep alive while a view shows them, reachable by a key text that can
// travel in a model's decoration text. A key that is not registered yields no image, so
// text from a file or a copied row can never be taken for an image in memory.
class QViewImageRegistry
{
public:
    // Returns the key ("0x" and the image's address in hexadecimal); the image must stay
    // alive until it is unregistered.
    static QString registerImage(const QImage* image);
    static void unregisterImage(const QImage* image);
    static bool isRegistered(const QString& key);
    // A copy of the registered image, or a null image for an unknown key.
    static QImage image(const QString& key);
    static QString keyOf(const QImage* image);
};
