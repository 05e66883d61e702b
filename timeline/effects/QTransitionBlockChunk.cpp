/*
 * Models one transition of a media block. Its duration is the block duration, and its head flag
 * places it at the parent's start or end, from which its visible geometry is derived. It also
 * holds its link to a bridge: a pointer, an id, and a bridge duration that the manager fills with
 * the partner's length.
 */
#include "timeline/effects/QTransitionBlockChunk.h"

#include "timeline/effects/QTransitionBridgeChunk.h"

#include <algorithm>

namespace {
// The minimum duration given to every new transition.
constexpr qint64 kShortestTransition = 1000;
// In pixels: getVisibleLength never returns less, so even a very short transition stays visible.
constexpr int kMinimumVisibleLength = 4;
// A tail never starts nearer to its block's end than this, so its block stays reachable.
constexpr int kTailEndMargin = 2;
}

struct QTransitionBlockChunk::Private
{
    bool head = true;
    // The partner's length across the bridge; 0 when there is no partner.
    qint64 bridgeDuration = 0;
    QTransitionBridgeChunk* bridge = nullptr;
    // -1 means no bridge. The id survives releaseBridge, so the bridge can still be found by id.
    qint64 bridgeId = -1;
    QTLMediaChunk* fixedParent = nullptr;
};

QTransitionBlockChunk::QTransitionBlockChunk()
    : d(new Private)
{
    setEffectType(BlockEffectTransition);
    setMinimumDuration(kShortestTransition);
}

QTransitionBlockChunk::~QTransitionBlockChunk() = default;

qint64 QTransitionBlockChunk::getBlockStartTime()
{
    QTLMediaChunk* parent = getParentMediaChunk();
    // A head starts at its parent's start and a tail ends at its parent's end: a parent of 10000
    // and a transition of 1500 give 8500.
    if (!parent || d->head)
        return 0;
    return parent->getBlockDuration() - getBlockDuration();
}

int QTransitionBlockChunk::getVisibleStartX(QTimelinePrivate* info, bool pressed)
{
    QTLMediaChunk* parent = getParentMediaChunk();
    if (!parent)
        return 0;
    if (d->head)
        return QBaseTrackChunk::getVisibleStartX(info, pressed);
    // The tail's parent-relative position, rounded, taken relative to the parent's visible start.
    const int x = static_cast<int>(parent->getPhysicalStartX(info, false) + getPhysicalStartX(info, false) + 0.5) -
                  parent->getVisibleStartX(info, false);
    // Example: a parent 100 px long and a computed x of 99 give 98.
    return std::min(x, static_cast<int>(parent->getPhysicalLength(info, false)) - kTailEndMargin);
}

int QTransitionBlockChunk::getVisibleLength(QTimelinePrivate* info, bool pressed)
{
    QTLMediaChunk* parent = getParentMediaChunk();
    if (!parent)
        return 0;
    // The relative start is the current one: a transition keeps no start of its own at a press.
    const int end = static_cast<int>(parent->getPhysicalStartX(info, false) + getPhysicalStartX(info, false) +
                                     getPhysicalLength(info, pressed) + 0.5);
    const int length = end - getVisibleStartX(info, pressed) - parent->getVisibleStartX(info, false);
    // Example: a computed length of 1 gives 4.
    return std::max(length, kMinimumVisibleLength);
}

qint64 QTransitionBlockChunk::getTransitionDuration() { return getBlockDuration(); }

void QTransitionBlockChunk::copyTranstionData(QTransitionBlockChunk& source)
{
    // Copies everything except the bridge pointer, bridge id and parent links, so the copy starts
    // unattached.
    setBlockName(source.getBlockName());
    setBlockSpeed(source.getBlockSpeed());
    d->head = source.d->head;
    setBlockDuration(source.getBlockDuration());
    d->bridgeDuration = source.d->bridgeDuration;
    setMediaType(source.getMediaType());
    setEffectType(source.getEffectType());
    setEffectMediaType(source.getEffectMediaType());
    setBlockIcon(source.getBlockIcon(), false);
    setVariant(source.getVariant());
    copyBlockAttribute(&source);
}

void QTransitionBlockChunk::setIsHeadTransition(bool head) { d->head = head; }
bool QTransitionBlockChunk::getIsHeadTransition() { return d->head; }
void QTransitionBlockChunk::setTransitionDuration(qint64 duration) { setBlockDuration(duration); }
void QTransitionBlockChunk::setBridgeDuration(qint64 duration) { d->bridgeDuration = duration; }
qint64 QTransitionBlockChunk::getBridgeDuration() { return d->bridgeDuration; }

void QTransitionBlockChunk::setBridgeObject(QTransitionBridgeChunk* bridge)
{
    d->bridge = bridge;
    // Null only clears the pointer; the id stays.
    if (!bridge)
        return;
    d->bridgeId = bridge->getBridgeId();
    // The slot is opposite the head flag: a tail registers as the left note, a head as the right
    // one.
    bridge->setTransitionNote(this, !d->head);
}

QTransitionBridgeChunk* QTransitionBlockChunk::getBridgeObject() { return d->bridge; }
// Clears only the pointer; the id is kept.
void QTransitionBlockChunk::releaseBridge() { d->bridge = nullptr; }
void QTransitionBlockChunk::setBridgeId(qint64 id) { d->bridgeId = id; }
qint64 QTransitionBlockChunk::getBridgeId() { return d->bridgeId; }
void QTransitionBlockChunk::setFixedMediaParent(QTLMediaChunk* block) { d->fixedParent = block; }
QTLMediaChunk* QTransitionBlockChunk::getFixdMediaParent() { return d->fixedParent; }
