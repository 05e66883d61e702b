/*
 * Owns the front and back preset lists, deleting their blocks on destruction, and counts image and
 * audio layers across them.
 */
#include "playback/media/QPresetMediaDelegate.h"

#include "timeline/model/QMediaBlockChunk.h"

namespace {

void count(const QList<QMediaBlockChunk*>& blocks, int& imageCount, int& audioCount)
{
    for (QMediaBlockChunk* block : blocks) {
        // A block with both an image layer and an audio object counts in both totals.
        if (block->getWatermarkEnable())
            ++imageCount;
        if (block->getAudioBgObject())
            ++audioCount;
    }
}

} // namespace

QPresetMediaDelegate::QPresetMediaDelegate(QObject* parent)
    : QObject(parent)
{
}

QPresetMediaDelegate::~QPresetMediaDelegate()
{
    deleteAll();
}

void QPresetMediaDelegate::release()
{
    // The count starts at 1, so one release with no addRef deletes the object.
    if (--m_refCount == 0)
        delete this;
}

void QPresetMediaDelegate::getFrontCount(int& imageCount, int& audioCount)
{
    count(m_front, imageCount, audioCount);
}

void QPresetMediaDelegate::getBackCount(int& imageCount, int& audioCount)
{
    count(m_back, imageCount, audioCount);
}

void QPresetMediaDelegate::deleteAll()
{
    qDeleteAll(m_front);
    qDeleteAll(m_back);
    m_front.clear();
    m_back.clear();
}
