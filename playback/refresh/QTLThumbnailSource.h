#pragma once

#include "platform/codec/Codrava.h"

#include <QMutex>

#include <memory>

class QImageWatermarkInfo;

// What both thumbnail workers decode: their copy of the image layer record and the codec
// handles opened for it. The handles are written by the worker thread and interrupted from
// the owner's thread.
class QTLThumbnailSource
{
public:
    QTLThumbnailSource();
    ~QTLThumbnailSource();
    QTLThumbnailSource(const QTLThumbnailSource&) = delete;
    QTLThumbnailSource& operator=(const QTLThumbnailSource&) = delete;

    QImageWatermarkInfo* copy() const;
    // Makes the copy, or replaces it; false when it held that picture already (same size,
    // aspect and file).
    bool store(const QImageWatermarkInfo& record);
    void dropCopy();

    // Opens the copy's source unless a handle is open: the info handle to decode from, or
    // null when there is nothing to decode.
    CodecInfo open();
    // Makes a blocking decode on either handle return.
    void interrupt();
    // Releases the player and frees the info handle.
    void release();
    // The display box of the copy's frames; false without a copy or a size.
    bool videoSize(int& width, int& height) const;

private:
    CodecInfo keep(CodecInfo info);

    std::unique_ptr<QImageWatermarkInfo> m_copy;
    // Guards the two handles, not the work done on them: a release on the worker thread
    // and an interrupt from the owner's thread never meet on a freed handle.
    mutable QMutex m_handleMutex;
    void* m_player = nullptr;
    CodecInfo m_info = nullptr;
};
