#pragma once

#include "widgets/views/IBaseChunk.h"

class QImage;

// A media list row: what the row painter draws beyond the base row, namely a cover owned
// by the row, the progress of the row's current job and whether that job failed.
class QXBBaseChunk : public IBaseChunk
{
public:
    explicit QXBBaseChunk(bool withMutex);
    ~QXBBaseChunk() override;
    // The cover belongs to exactly one row.
    QXBBaseChunk(const QXBBaseChunk&) = delete;
    QXBBaseChunk& operator=(const QXBBaseChunk&) = delete;

    // Takes ownership and frees the previous cover. The thumbnail text names the cover
    // ("0x" and its address) and is registered as an image key only while the row owns it.
    void setCoverImage(QImage* image);
    QImage* GetCoverImage() const;

    // Thousandths of a percent for the base painter: 100000 is 100 %, 0 or less none.
    int progress() const;
    void setProgress(int progress);
    bool isFail() const;
    void setFail(bool fail);

private:
    void releaseCover();

    int m_progress = 0;
    QImage* m_coverImage = nullptr;
    bool m_bFail = false;
};
