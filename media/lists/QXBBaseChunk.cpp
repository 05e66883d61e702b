/*
 * Keeps a row's owned cover and the image registry in step: a new cover frees and unregisters the
 * old one, is registered, and the returned key becomes the row's thumbnail text; the destructor
 * frees the cover.
 */
#include "media/lists/QXBBaseChunk.h"

#include "widgets/views/QViewImageRegistry.h"

#include <QImage>

QXBBaseChunk::QXBBaseChunk(bool withMutex)
    : IBaseChunk(withMutex)
{
}

QXBBaseChunk::~QXBBaseChunk()
{
    releaseCover();
}

void QXBBaseChunk::releaseCover()
{
    if (!m_coverImage)
        return;
    QViewImageRegistry::unregisterImage(m_coverImage);
    delete m_coverImage;
    m_coverImage = nullptr;
}

void QXBBaseChunk::setCoverImage(QImage* image)
{
    // Passing the image the row already owns frees nothing; it is registered again and the
    // thumbnail text is refreshed.
    if (image != m_coverImage) {
        releaseCover();
        m_coverImage = image;
    }
    // Without a cover the thumbnail text is the fixed key "0x0".
    const QString key = m_coverImage ? QViewImageRegistry::registerImage(m_coverImage) : QStringLiteral("0x0");
    setThumbnailImage(key.toStdString());
}

QImage* QXBBaseChunk::GetCoverImage() const { return m_coverImage; }
int QXBBaseChunk::progress() const { return m_progress; }
void QXBBaseChunk::setProgress(int progress) { m_progress = progress; }
bool QXBBaseChunk::isFail() const { return m_bFail; }
void QXBBaseChunk::setFail(bool fail) { m_bFail = fail; }
