#include "timeline/effects/QTLSpeedRateEventFilter.h"

#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/model/QMediaBlockChunk.h"

#include <QDebug>

#include <algorithm>

namespace {
// The block's controller when speed editing applies to it.
QTLSpeedRateController* speedControllerOf(QMediaBlockChunk* block)
{
    if (!block)
        return nullptr;
    QTLSpeedRateController* controller = block->getSpeedRateController();
    return controller && controller->getIsSpeedEnable() ? controller : nullptr;
}

bool hasSourceDuration(QMediaBlockChunk* block)
{
    if (block->getSourceDuration() != 0)
        return true;
    qWarning("QTLSpeedRateEventFilter::initMediaSpeedData file Duration is 0!");
    return false;
}

// Source time of a play span inside one section: exact for a section at normal speed.
qint64 sourceAfter(qint64 total, qint64 playSpan, const QTLSpeedRateInfo& section)
{
    const qint64 s = section.sourceDuration;
    if (s >= 1 && s == section.playDuration)
        return total + playSpan;
    const double rate = s >= 1 && section.playDuration > 0 ? static_cast<double>(s) / static_cast<double>(section.playDuration) : 0.0;
    return static_cast<qint64>(static_cast<double>(total) + static_cast<double>(playSpan) * rate);
}
}

bool QTLSpeedRateEventFilter::initMediaMultiSpeedData(QMediaBlockChunk* block, QList<QTLSpeedRateInfo>& sections)
{
    QTLSpeedRateController* controller = speedControllerOf(block);
    if (!controller || !hasSourceDuration(block))
        return false;
    if (sections.isEmpty())
        sections = controller->getMultiSpeedRate();

    const qint64 source = block->getSourceDuration();
    const qint64 left = block->getPlayTrimStartTime();
    const qint64 right = block->getPlayTrimRightTime();
    const qint64 windowEnd = left + block->getBlockDuration();
    const qint64 end = windowEnd + right;
    qint64 sourceLeft = 0;
    qint64 sourceRight = 0;
    qint64 a = 0;
    for (const QTLSpeedRateInfo& section : sections) {
        const qint64 e = a + section.playDuration;
        if (left > 0 && std::max<qint64>(a, 0) < std::min(e, left)) {
            if (left < e)
                sourceLeft = sourceAfter(sourceLeft, left - a, section);
            else
                sourceLeft += section.sourceDuration;
        }
        if (right > 0 && std::max(a, windowEnd) < std::min(e, end)) {
            if (a >= windowEnd)
                sourceRight += section.sourceDuration;
            else
                sourceRight = sourceAfter(sourceRight, e - windowEnd, section);
        }
        a = e;
    }
    qint64 trimDuration = source - sourceLeft - sourceRight;
    // Trims over the whole source still leave the block a millisecond to play.
    if (trimDuration <= 0)
        trimDuration = 1000;

    controller->setMultiSpeedRate(sections);
    controller->setSrcTrimStartTime(sourceLeft);
    controller->setSrcTrimDuration(trimDuration);
    controller->setSrcTrimRightTime(sourceRight);
    return true;
}

bool QTLSpeedRateEventFilter::initMediaSpeedData(QMediaBlockChunk* block, qint64 speedRateTime)
{
    QTLSpeedRateController* controller = speedControllerOf(block);
    if (!controller || !hasSourceDuration(block))
        return false;
    const qint64 source = block->getSourceDuration();
    if (speedRateTime == -1)
        speedRateTime = controller->getSpeedRateTime();
    else if (speedRateTime == 0)
        speedRateTime = source;
    // A block played over no time has no speed to derive trims from.
    if (speedRateTime < 1)
        return false;

    const double ratio = static_cast<double>(source) / static_cast<double>(speedRateTime);
    controller->setSpeedRateTime(speedRateTime);
    controller->setSrcTrimStartTime(static_cast<qint64>(block->getPlayTrimStartTime() * ratio));
    controller->setSrcTrimDuration(static_cast<qint64>(block->getBlockDuration() * ratio));
    controller->setSrcTrimRightTime(static_cast<qint64>(block->getPlayTrimRightTime() * ratio));
    return true;
}

bool QTLSpeedRateEventFilter::getMediaSectionTrimInfo(QMediaBlockChunk* block, qint64 time, qint64& before,
                                                       qint64& inside, qint64& after)
{
    QTLSpeedRateController* controller = speedControllerOf(block);
    if (!controller)
        return false;
    qint64 a = 0;
    for (const QTLSpeedRateInfo& section : controller->getMultiSpeedRate()) {
        const qint64 e = a + section.playDuration;
        if (a <= time && time < e) {
            const qint64 windowStart = block->getPlayTrimStartTime();
            const qint64 windowEnd = windowStart + block->getBlockDuration();
            if (std::max(a, windowStart) >= std::min(e, windowEnd))
                return false;
            before = std::max<qint64>(0, windowStart - a);
            after = std::max<qint64>(0, e - windowEnd);
            inside = section.playDuration - before - after;
            return true;
        }
        a = e;
    }
    return false;
}

qint64 QTLSpeedRateEventFilter::getMediaValidDuration(QMediaBlockChunk* block, qint64 start, qint64 length,
                                                      sectionLogic part)
{
    if (!block)
        return 0;
    const qint64 end = start + length;
    const qint64 windowStart = block->getPlayTrimStartTime();
    const qint64 windowEnd = windowStart + block->getBlockDuration();
    if (std::max(start, windowStart) >= std::min(end, windowEnd))
        return 0;
    const qint64 before = std::max<qint64>(0, windowStart - start);
    const qint64 after = std::max<qint64>(0, end - windowEnd);
    switch (part) {
    case SectionBeforeWindow:
        return before;
    case SectionInsideWindow:
        return length - before - after;
    case SectionAfterWindow:
        return after;
    }
    return 0;
}
