/*
 * Keeps a thumbnail worker's copy of the image record and the codec handles opened from it. store
 * refreshes the copy, open turns it into an info handle, and interrupt and release act on the
 * handles under m_handleMutex, so they can come from another thread. videoSize derives the display
 * box from the copy's frame size and aspect.
 */
#include "playback/refresh/QTLThumbnailSource.h"

#include "media/analysis/QRNMediaInterface.h"
#include "playback/values/QImageWatermarkInfo.h"

#include <QFile>
#include <QMutexLocker>

#include <cmath>

namespace {
// A record's size as a whole number; not a number gives 0.
qint64 whole(double value)
{
    // Infinite and NaN sizes become 0, which videoSize treats as no size.
    return std::isfinite(value) ? qint64(value) : 0;
}
} // namespace

QTLThumbnailSource::QTLThumbnailSource() = default;

QTLThumbnailSource::~QTLThumbnailSource() { release(); }

QImageWatermarkInfo* QTLThumbnailSource::copy() const { return m_copy.get(); }

bool QTLThumbnailSource::store(const QImageWatermarkInfo& record)
{
    if (m_copy) {
        // Not-a-number never compares equal, so such a size always counts as changed.
        const bool same = m_copy->frameWidth == record.frameWidth && m_copy->frameHeight == record.frameHeight
                          && m_copy->aspectX == record.aspectX && m_copy->aspectY == record.aspectY
                          && m_copy->filePath == record.filePath;
        // An unchanged picture leaves the copy alone and reports false.
        if (same)
            return false;
        *m_copy = record;
        return true;
    }
    m_copy = std::make_unique<QImageWatermarkInfo>(record);
    return true;
}

void QTLThumbnailSource::dropCopy() { m_copy.reset(); }

CodecInfo QTLThumbnailSource::open()
{
    if (!m_copy)
        return nullptr;
    {
        QMutexLocker lock(&m_handleMutex);
        // A handle already open is returned rather than reopened.
        if (m_info)
            return m_info;
    }
    // A record that carries a player gives nothing to open here.
    if (m_copy->sourcePlayer)
        return nullptr;
    if (m_copy->sourceStream) {
        // The handle is recorded before it opens, so interrupt can reach a blocking open.
        CodecInfo info = keep(Info_Create(5));
        Info_OpenStream(info, m_copy->sourceStream.get());
        return info;
    }
    QString path = m_copy->filePath;
    // The reversed file is used only when the flag is set and that file exists.
    const bool reversed = m_copy->bReverse && !m_copy->reverseFilePath.isEmpty() && QFile::exists(m_copy->reverseFilePath);
    if (reversed)
        path = m_copy->reverseFilePath;
    if (path.isEmpty())
        return nullptr;
    CodecInfo info = keep(Info_Create(5));
    CodecStream stream = QRNMediaInterface::createDecryptStream(path, 0);
    if (!stream)
        return nullptr;
    Info_OpenStream(info, stream);
    Stream_Release(stream);
    if (reversed)
        Info_SelectProgram(info, 1);
    return info;
}

CodecInfo QTLThumbnailSource::keep(CodecInfo info)
{
    QMutexLocker lock(&m_handleMutex);
    m_info = info;
    return info;
}

void QTLThumbnailSource::interrupt()
{
    QMutexLocker lock(&m_handleMutex);
    if (m_player)
        Object_Interrupt(m_player, 1);
    if (m_info)
        Object_Interrupt(m_info, 1);
}

void QTLThumbnailSource::release()
{
    QMutexLocker lock(&m_handleMutex);
    if (m_player)
        Object_Release(m_player);
    if (m_info)
        Info_Free(m_info);
    m_player = nullptr;
    m_info = nullptr;
}

bool QTLThumbnailSource::videoSize(int& width, int& height) const
{
    if (!m_copy)
        return false;
    // The aspect widens one side to match. A 1920x1080 frame at 4:3 gives 4320 against 5760, so h
    // = 1920 * 3 / 4 = 1440 and the box is 1920x1440. A 1440x1080 frame at 16:9 gives 17280
    // against 12960, so w = 1080 * 16 / 9 = 1920.
    qint64 w = whole(m_copy->frameWidth), h = whole(m_copy->frameHeight);
    const qint64 x = whole(m_copy->aspectX), y = whole(m_copy->aspectY);
    // A zero aspect part leaves the frame size as it is.
    if (x != 0 && y != 0) {
        if (h * x > w * y)
            w = h * x / y;
        else
            h = w * y / x;
    }
    if (w == 0 || h == 0)
        return false;
    width = int(w);
    height = int(h);
    return true;
}
