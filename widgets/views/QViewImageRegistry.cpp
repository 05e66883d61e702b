/*
 * Keeps a process-wide map from key text to image pointer, guarded by one mutex, so a row can put
 * a key in its data and a painter can turn that key back into a copy of the image. Registering the
 * same image twice keeps a single entry.
 */
#include "widgets/views/QViewImageRegistry.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex& registryMutex()
{
    static QMutex mutex;
    return mutex;
}

// Key text to live image; the key is derived from the address but only ever looked up.
QHash<QString, const QImage*>& registry()
{
    static QHash<QString, const QImage*> images;
    return images;
}
}

QString QViewImageRegistry::keyOf(const QImage* image)
{
    // An image at address 255 gives "0xff". The same pointer always gives the same key, which is
    // how unregisterImage finds the entry.
    return QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(image), 16);
}

QString QViewImageRegistry::registerImage(const QImage* image)
{
    if (!image)
        return QString();
    const QString key = keyOf(image);
    QMutexLocker lock(&registryMutex());
    registry().insert(key, image);
    return key;
}

void QViewImageRegistry::unregisterImage(const QImage* image)
{
    if (!image)
        return;
    QMutexLocker lock(&registryMutex());
    registry().remove(keyOf(image));
}

bool QViewImageRegistry::isRegistered(const QString& key)
{
    QMutexLocker lock(&registryMutex());
    return registry().contains(key);
}

QImage QViewImageRegistry::image(const QString& key)
{
    QMutexLocker lock(&registryMutex());
    const QImage* image = registry().value(key, nullptr);
    return image ? *image : QImage();
}
