/*
 * Keeps a block's speed sections and its source trim times. The section list is filled lazily from
 * the block's durations the first time a getter needs it. Speed applies only to a block that
 * cannot stretch, and synchroMediaTime copies the trim times from the block into the stored ones.
 */
#include "timeline/effects/QTLSpeedRateController.h"

#include "timeline/model/QTLMediaChunk.h"

QTLSpeedRateController::QTLSpeedRateController(QTLMediaChunk* block)
    : m_block(block)
{
}

QTLSpeedRateController::~QTLSpeedRateController() = default;

qint64 QTLSpeedRateController::getSrcTrimDuration()
{
    // A stored 0 means unset: with a block duration of 5000, the getter returns 5000.
    if (m_srcTrimDuration == 0 && m_block)
        return m_block->getBlockDuration();
    return m_srcTrimDuration;
}

qint64 QTLSpeedRateController::getSrcTrimStartTime() { return m_srcTrimStart; }
qint64 QTLSpeedRateController::getSrcTrimRightTime() { return m_srcTrimRight; }
bool QTLSpeedRateController::getIsSpeedEnable() { return m_block && !m_block->stretchEnable(); }

bool QTLSpeedRateController::getSpeedIsChange()
{
    // Changed means more than one section, or one whose source and play durations differ: source
    // 4000 played over 2000 counts as changed.
    if (!getIsSpeedEnable() || m_sections.isEmpty())
        return false;
    if (m_sections.size() > 1)
        return true;
    return m_sections.first().sourceDuration != m_sections.first().playDuration;
}

void QTLSpeedRateController::setSrcTrimDuration(qint64 duration) { m_srcTrimDuration = duration; }
void QTLSpeedRateController::setSrcTrimStartTime(qint64 start) { m_srcTrimStart = start; }
void QTLSpeedRateController::setSrcTrimRightTime(qint64 right) { m_srcTrimRight = right; }

void QTLSpeedRateController::synchroMediaTime()
{
    if (!m_block)
        return;
    setSrcTrimDuration(m_block->getTrimDuration());
    setSrcTrimStartTime(m_block->getTrimStartTime());
    setSrcTrimRightTime(m_block->getTrimRightTime());
}

void QTLSpeedRateController::setSelectSection(qint64 sectionStart) { m_selectSection = sectionStart; }
qint64 QTLSpeedRateController::getSelectSection() { return m_selectSection; }

qint64 QTLSpeedRateController::getSpeedRateTime()
{
    if (m_sections.isEmpty()) {
        if (!m_block)
            return 0;
        // The first read creates one section from the whole source at the block's play duration.
        m_sections.append(QTLSpeedRateInfo(m_block->getSourceDuration(), m_block->getPlayDuration()));
    }
    return m_sections.first().playDuration;
}

void QTLSpeedRateController::setSpeedRateTime(qint64 time)
{
    // Durations below 1 are ignored, so a section never gets a zero or negative play time from
    // here.
    if (time < 1)
        return;
    if (m_sections.isEmpty())
        m_sections.append(QTLSpeedRateInfo(m_block ? m_block->getSourceDuration() : 0, time));
    m_sections.first().playDuration = time;
}

qint64 QTLSpeedRateController::getSpeedRateAllTime()
{
    qint64 sum = 0;
    // The play durations are summed; when the sum is 0 or less, the block's source duration is
    // used instead, or 0 without a block.
    for (const QTLSpeedRateInfo& section : m_sections)
        sum += section.playDuration;
    if (sum > 0)
        return sum;
    return m_block ? m_block->getSourceDuration() : 0;
}

void QTLSpeedRateController::setMultiSpeedRate(QList<QTLSpeedRateInfo>& sections)
{
    // Guards against assigning the list to itself.
    if (&sections != &m_sections)
        m_sections = sections;
}

QList<QTLSpeedRateInfo> QTLSpeedRateController::getMultiSpeedRate()
{
    if (m_sections.isEmpty() && m_block) {
        // The played span is the left trim, plus the right trim, plus the duration, less the
        // right-append length: 1000 + 500 + 4000 - 200 = 5300.
        const qint64 played = m_block->getTrimLeftTimeLeng() + m_block->getTrimRightTimeLeng()
            + m_block->getBlockDuration() - m_block->getBlockRightAppendLeng();
        m_sections.append(QTLSpeedRateInfo(m_block->getSourceDuration(), played));
    }
    return m_sections;
}

bool QTLSpeedRateController::isInitSpeedRate() { return !m_sections.isEmpty(); }

void QTLSpeedRateController::copySpeedRateData(QTLSpeedRateController* source)
{
    if (!source || source == this)
        return;
    // The source's getter can create a default section on the source itself, and its trim duration
    // gives its block duration when its own stored value is 0.
    m_sections = source->getMultiSpeedRate();
    setSrcTrimStartTime(source->getSrcTrimStartTime());
    setSrcTrimDuration(source->getSrcTrimDuration());
    setSrcTrimRightTime(source->getSrcTrimRightTime());
}
