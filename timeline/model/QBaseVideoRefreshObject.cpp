/*
 * Loads thumbnails for one media block and ties a request's freshness to the block's speed
 * sections. A request is skipped only when the base loader sees the same times and step and the
 * sections stored at the last request still match. Lookups fall back to the block's icon, scaled
 * to the thumbnail size, when no frames are loaded or the block is a photo.
 */
#include "timeline/model/QBaseVideoRefreshObject.h"

#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/model/QMediaBlockChunk.h"

#include <QMutexLocker>

QBaseVideoRefreshObject::QBaseVideoRefreshObject(QMediaBlockChunk* block, QObject* parent)
    : QBaseImageDataRefreshObject(parent)
    , m_block(block)
{
}

QBaseVideoRefreshObject::~QBaseVideoRefreshObject() = default;

// No block, no speed controller or speed turned off all yield an empty list, so these cases
// compare equal to each other.
QList<QTLSpeedRateInfo> QBaseVideoRefreshObject::currentSpeedSections()
{
    if (!m_block)
        return {};
    QTLSpeedRateController* speed = m_block->getSpeedRateController();
    if (!speed || !speed->getIsSpeedEnable())
        return {};
    return speed->getMultiSpeedRate();
}

void QBaseVideoRefreshObject::addDataTimeList(QList<qint64>& times, qint64 timeStep)
{
    // An unchanged request returns here before the sections are stored, so the stored sections
    // belong to the last request handed to the base loader.
    if (times.isEmpty() || compareDataTime(times, timeStep))
        return;
    const QList<QTLSpeedRateInfo> sections = currentSpeedSections();
    if (sections != m_speedSections)
        m_speedSections = sections;
    QBaseImageDataRefreshObject::addDataTimeList(times, timeStep);
}

bool QBaseVideoRefreshObject::compareDataTime(QList<qint64>& times, qint64 timeStep)
{
    return QBaseImageDataRefreshObject::compareDataTime(times, timeStep) && m_speedSections == currentSpeedSections();
}

bool QBaseVideoRefreshObject::getImageForTime(qint64 time, QImage& image)
{
    if (!m_block)
        return false;
    QMutexLocker lock(&m_imageMutex);
    // Frames are used only when some are loaded and the block is not a photo; otherwise the icon
    // stands in, and true is returned even when that icon is null.
    if (!m_imageList.isEmpty() && m_block->getMediaType() != BlockMediaPhoto)
        return QBaseImageDataRefreshObject::getImageForTime(time, image);
    const QImage& icon = m_block->getBlockIcon();
    image = icon;
    if (m_imageWidth != 0 && m_imageHeight != 0 && !icon.isNull())
        image = icon.scaled(m_imageWidth, m_imageHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return true;
}

// The block goes with the signal so listeners can tell whose thumbnails are ready.
void QBaseVideoRefreshObject::parseDataFinish() { emit emitParseDataFinish(m_block); }
