/*
 * Makes a bridge act as one block for the pair of transitions it joins. Its start, duration,
 * pixels and press snapshot come from the left note, the right note or their sum. During a move,
 * the bridge shows the transitions set by setMoveTransitionChunk instead of its notes, and
 * transitionMode works out from the durations which sides are drawn. Copies push one transition's
 * data into both notes and reset their head flags. The static helpers check whether the two parent
 * blocks still touch on one track and, when they don't, pin both notes to the block that stays.
 */
#include "timeline/effects/QTransitionBridgeChunk.h"

#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/model/QBaseMediaDataController.h"

#include <QDebug>

struct QTransitionBridgeChunk::Private
{
    QTransitionBlockChunk* left = nullptr;
    QTransitionBlockChunk* right = nullptr;
    bool drawHide = false;
    bool moving = false;
    QTransitionBlockChunk* moveLeft = nullptr;
    QTransitionBlockChunk* moveRight = nullptr;
    qint64 id = -1;
};

QTransitionBridgeChunk::QTransitionBridgeChunk()
    : d(new Private)
{
    // The base setMediaType also derives the stretch, audio and video flags from the type, so the
    // bridge takes on the transition type's flags here.
    setMediaType(BlockMediaTransition);
}

QTransitionBridgeChunk::~QTransitionBridgeChunk() = default;

std::string QTransitionBridgeChunk::GetTitle() { return QTLMediaChunk::GetTitle(); }

qint64 QTransitionBridgeChunk::getBlockStartTime()
{
    // The bridge starts where its left note starts. With only a right note it starts there, and
    // with no note it starts at 0.
    if (d->left)
        return d->left->getBlockStartTime();
    return d->right ? d->right->getBlockStartTime() : 0;
}

qint64 QTransitionBridgeChunk::getBlockDuration()
{
    // A missing side adds 0, so a left note of 400 and no right note give 400.
    return (d->left ? d->left->getBlockDuration() : 0) + (d->right ? d->right->getBlockDuration() : 0);
}

void QTransitionBridgeChunk::savePressValue()
{
    if (d->left)
        d->left->savePressValue();
    if (d->right)
        d->right->savePressValue();
}

int QTransitionBridgeChunk::getVisibleStartX(QTimelinePrivate* info, bool pressed)
{
    // The pixel start follows the same side order as getBlockStartTime, so the drawn position
    // matches the time.
    if (d->left)
        return d->left->getVisibleStartX(info, pressed);
    return d->right ? d->right->getVisibleStartX(info, pressed) : 0;
}

int QTransitionBridgeChunk::getVisibleLength(QTimelinePrivate* info, bool pressed)
{
    return (d->left ? d->left->getVisibleLength(info, pressed) : 0) +
           (d->right ? d->right->getVisibleLength(info, pressed) : 0);
}

void QTransitionBridgeChunk::setTransitionNote(QTransitionBlockChunk* transition, bool left)
{
    (left ? d->left : d->right) = transition;
}

namespace {
int restingLength(QTransitionBlockChunk* note, QTimelinePrivate* info)
{
    // A note with zero duration counts as absent even when it is set, so an unused side adds no
    // width. The false argument means the current times are used, not the press snapshot.
    if (!note || note->getTransitionDuration() == 0)
        return 0;
    return note->getVisibleLength(info, false);
}
}

int QTransitionBridgeChunk::getTransitionVisibleLength(QTimelinePrivate* info, bool left, bool moving)
{
    QTransitionBlockChunk* note = left ? d->left : d->right;
    if (!moving)
        return restingLength(note, info);
    QTransitionBlockChunk* move = left ? d->moveLeft : d->moveRight;
    // A side without a move transition shows as it rests.
    if (!move)
        return restingLength(note, info);
    // A move transition that is set but has a duration of 0 or less hides its side entirely.
    return move->getTransitionDuration() <= 0 ? 0 : move->getVisibleLength(info, false);
}

int QTransitionBridgeChunk::getTransVisibleLenght(QTimelinePrivate* info, bool moving)
{
    // During a move the two sides are summed separately, and each one takes its move transition
    // when it has one.
    if (moving)
        return getTransitionVisibleLength(info, true, true) + getTransitionVisibleLength(info, false, true);
    return getVisibleLength(info, false);
}

void QTransitionBridgeChunk::copyTranstionData(QTransitionBlockChunk& source)
{
    // Both notes receive the same transition data. The head flag is then set by side, because the
    // source may be the partner note and carry the opposite flag: the left note is a tail, the
    // right note a head.
    if (d->left) {
        d->left->copyTranstionData(source);
        d->left->setIsHeadTransition(false);
    }
    if (d->right) {
        d->right->copyTranstionData(source);
        d->right->setIsHeadTransition(true);
    }
}

void QTransitionBridgeChunk::copyTranstionBridgeData(QTransitionBridgeChunk& source, bool withTransitions)
{
    setBlockName(source.getBlockName());
    setBlockSpeed(source.getBlockSpeed());
    setMediaType(source.getMediaType());
    setBlockIcon(source.getBlockIcon(), false);
    setVariant(source.getVariant());
    copyBlockAttribute(&source);
    // The controller is cloned rather than shared. The release drops the reference the clone was
    // born with.
    if (QBaseMediaDataController* data = source.getMediaDataController()) {
        QBaseMediaDataController* clone = data->mediaClone();
        setMediaDataController(clone);
        if (clone)
            clone->release();
    }
    if (!withTransitions)
        return;
    // The left note is the source when its duration is positive, otherwise the right one. For
    // example, left 0 and right 500 copy the right note.
    if (source.d->left && source.d->left->getTransitionDuration() > 0)
        copyTranstionData(*source.d->left);
    else if (source.d->right)
        copyTranstionData(*source.d->right);
}

QTransitionBlockChunk* QTransitionBridgeChunk::getTransitionNote(bool left, bool moving)
{
    if (moving)
        return left ? d->moveLeft : d->moveRight;
    return left ? d->left : d->right;
}

QTransitionBridgeChunk::TransitionMode QTransitionBridgeChunk::transitionMode(bool moving)
{
    QTransitionBlockChunk* left = getTransitionNote(true, moving);
    QTransitionBlockChunk* right = getTransitionNote(false, moving);
    // Durations decide the mode. Left 300 with right 0 gives TM_Prefix, both nonzero gives
    // TM_Overlap, and a missing note counts like a zero one.
    const bool hasLeft = left && left->getTransitionDuration() != 0;
    const bool hasRight = right && right->getTransitionDuration() != 0;
    if (hasLeft && hasRight)
        return TM_Overlap;
    if (hasLeft)
        return TM_Prefix;
    if (hasRight)
        return TM_Postfix;
    return TM_None;
}

void QTransitionBridgeChunk::setDrawHide(bool hide) { d->drawHide = hide; }
bool QTransitionBridgeChunk::getDrawHide() { return d->drawHide; }
void QTransitionBridgeChunk::setIsMoving(bool moving) { d->moving = moving; }
bool QTransitionBridgeChunk::getIsMoving() { return d->moving; }

void QTransitionBridgeChunk::setMoveTransitionChunk(QTransitionBlockChunk* left, QTransitionBlockChunk* right)
{
    d->moveLeft = left;
    d->moveRight = right;
}

void QTransitionBridgeChunk::setBridgeId(qint64 id) { d->id = id; }
qint64 QTransitionBridgeChunk::getBridgeId() { return d->id; }
QImage& QTransitionBridgeChunk::getBlockIcon() { return QTLMediaChunk::getBlockIcon(); }

bool QTransitionBridgeChunk::checkBridgeDisconnect(QTransitionBridgeChunk* bridge)
{
    // A bridge that lacks a note or a parent block is reported as still connected.
    if (!bridge || !bridge->d->left || !bridge->d->right)
        return false;
    QTLMediaChunk* left = bridge->d->left->getParentMediaChunk();
    QTLMediaChunk* right = bridge->d->right->getParentMediaChunk();
    if (!left || !right)
        return false;
    // Touching means the left block ends exactly where the right one starts. A block at start 0
    // with duration 5000 touches one starting at 5000, but not one starting at 5001.
    const bool touching = left->getBlockStartTime() + left->getBlockDuration() == right->getBlockStartTime();
    return !(touching && left->getParent() == right->getParent());
}

void QTransitionBridgeChunk::takeBridgeDisconnect(QTransitionBridgeChunk* bridge)
{
    if (!bridge || !bridge->d->left || !bridge->d->right)
        return;
    QTLMediaChunk* left = bridge->d->left->getParentMediaChunk();
    QTLMediaChunk* right = bridge->d->right->getParentMediaChunk();
    if (!left || !right)
        return;
    // The checked block is the one taken away, so the other stays. When both are checked, the
    // right block stays.
    QTLMediaChunk* stays = left->GetCheck() != 0 ? right : left;
    bridge->d->left->setFixedMediaParent(stays);
    bridge->d->right->setFixedMediaParent(stays);
}

void QTransitionBridgeChunk::printBridgeInfo(QTransitionBridgeChunk* bridge)
{
    if (!bridge)
        return;
    qDebug() << static_cast<void*>(bridge) << "bridge----info--------------->";
    const auto note = [](const char* side, const char* none, QTransitionBlockChunk* transition) {
        if (transition)
            qDebug() << side << static_cast<void*>(transition) << transition->getTransitionDuration() << "parent:"
                     << static_cast<void*>(transition->getParentMediaChunk());
        else
            qDebug() << none;
    };
    note("left:", "left is null", bridge->d->left);
    note("right:", "right is null", bridge->d->right);
    qDebug() << static_cast<void*>(bridge) << "end------info--------------->";
}
