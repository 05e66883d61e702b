/*
 * Edits the speed of timeline blocks and handles mouse gestures on their speed strips. A block's
 * speed lives in its controller as a list of sections, each pairing a source length with a play
 * length, laid end to end in untrimmed play time. The block's duration and its left and right
 * trims are windows onto that play time, and the controller's source trims are derived from them.
 * Edits split, restore, stretch or replace sections, adjust duration and trims so the block does
 * not run past the next block, then notify the track manager and refresh the view. Undo comes from
 * TLMediaMultiSpeed snapshots, and a press near a section's right edge starts a stretch drag that
 * auto-scrolls outside the viewport.
 */
#include "timeline/effects/QTLSpeedRateEventFilter.h"

#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/effects/QTLSpeedRateDelegate.h"
#include "timeline/effects/QTLTransitionEventFilter.h"
#include "timeline/effects/TLMediaMultiSpeed.h"
#include "timeline/effects/TLMediaTimeSpeed.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLMediaAddMultiSpeedCommands.h"
#include "timeline/undo/RNTLMediaChangeMultiSpeedCommands.h"
#include "timeline/undo/RNTLMediaSpeedCommands.h"
#include "timeline/view/QBlockTipsWgt.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackBlockDelegate.h"
#include "timeline/view/QTrackDelegate.h"
#include "timeline/view/QTrackView.h"

#include <QAbstractSlider>
#include <QBasicTimer>
#include <QCursor>
#include <QDebug>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QTimerEvent>
#include <QUndoStack>

#include <algorithm>
#include <cmath>

namespace {
// The block's controller when speed editing applies to it.
QTLSpeedRateController* speedControllerOf(QMediaBlockChunk* block)
{
    if (!block)
        return nullptr;
    // Editing needs the enable flag, whereas the painter only needs a changed speed.
    QTLSpeedRateController* controller = block->getSpeedRateController();
    return controller && controller->getIsSpeedEnable() ? controller : nullptr;
}

bool hasSourceDuration(QMediaBlockChunk* block)
{
    // Both init methods and trim handling refuse a block whose source length is zero.
    if (block->getSourceDuration() != 0)
        return true;
    qWarning("QTLSpeedRateEventFilter::initMediaSpeedData file Duration is 0!");
    return false;
}

// Source time of a play span inside one section: exact for a section at normal speed.
qint64 sourceAfter(qint64 total, qint64 playSpan, const QTLSpeedRateInfo& section)
{
    // Adds the source time of playSpan at the section's rate to total. Example: a section of 4000
    // source over 2000 play turns 500 of play into 1000 of source. A freeze frame, with source
    // below 1, adds nothing.
    const qint64 s = section.sourceDuration;
    if (s >= 1 && s == section.playDuration)
        return total + playSpan;
    const double rate = s >= 1 && section.playDuration > 0 ? static_cast<double>(s) / static_cast<double>(section.playDuration) : 0.0;
    return static_cast<qint64>(static_cast<double>(total) + static_cast<double>(playSpan) * rate);
}

// Limits used by the edits below: a section plays at least 1000, its speed stays between 0.01 and
// 100, a freeze frame asks for 5000000 of play, and a restored block keeps at least 1000.
constexpr qint64 kShortestSectionPlay = 1000;
constexpr double kFastestSpeed = 100.0;
constexpr double kSlowestSpeed = 0.01;
constexpr qint64 kFreezeLength = 5000000;
constexpr qint64 kShortestRestoredBlock = 1000;
// A press this many pixels left of a section's right edge, or nearer, grabs the edge.
constexpr int kEdgeGrip = 2;

// Truncates toward zero, which is how every derived time below is rounded.
qint64 truncated(double value) { return static_cast<qint64>(value); }

QTrackItemChunk* trackOf(QMediaBlockChunk* block)
{
    // The parent node counts as the track only when the cast succeeds; otherwise the result is
    // null.
    return block ? dynamic_cast<QTrackItemChunk*>(block->getParent()) : nullptr;
}

QMediaBlockChunk* nextBlockOf(QMediaBlockChunk* block)
{
    QTrackItemChunk* track = trackOf(block);
    // Gives the block after this one on its track, whose start caps how far an edit may lengthen
    // the block.
    return track ? track->getNextLocationNode(block) : nullptr;
}

// The index of the section under an untrimmed play time (half open), -1 when none; start
// receives its start.
int sectionAt(const QList<QTLSpeedRateInfo>& sections, qint64 time, qint64& start)
{
    qint64 a = 0;
    for (int i = 0; i < sections.size(); ++i) {
        const qint64 e = a + sections.at(i).playDuration;
        if (a <= time && time < e) {
            start = a;
            return i;
        }
        a = e;
    }
    return -1;
}
}

struct QTLSpeedRateEventFilter::Private
{
    // Block whose section is selected; its controller's selection is cleared on the next press.
    QMediaBlockChunk* selectedBlock = nullptr;
    // Non-null only while a section edge is being dragged.
    QMediaBlockChunk* dragBlock = nullptr;
    // Untrimmed start and play length of the dragged section at the press, followed by the part of
    // it inside the block's window.
    qint64 dragSectionStart = 0;
    qint64 dragSectionPlay = 0;
    qint64 dragVisiblePart = 0;
    // Press x in content pixels, meaning viewport x plus horizontal scroll.
    int pressX = 0;
    // Block state at the press, used as the before state of the drag's undo step.
    TLMediaMultiSpeed pressState;
    // The pressed row, kept as a persistent index so that it follows model changes during the
    // drag.
    QPersistentModelIndex pressIndex;
    // Runs only while a drag has left the viewport.
    QBasicTimer autoScroll;
    // Set from press to release; while set, hovering does not change the cursor.
    bool buttonDown = false;
};

QTLSpeedRateEventFilter::QTLSpeedRateEventFilter(QWidget* trackView)
    : QTLBaseTrackViewEventFilter(trackView)
    , d(new Private)
{
    // Registers this filter; eventFilter then acts on viewport events only.
    InstallEventFilter();
}

QTLSpeedRateEventFilter::~QTLSpeedRateEventFilter()
{
    // The timer is stopped before the private state that holds it is deleted.
    d->autoScroll.stop();
    delete d;
}

bool QTLSpeedRateEventFilter::initMediaMultiSpeedData(QMediaBlockChunk* block, QList<QTLSpeedRateInfo>& sections)
{
    QTLSpeedRateController* controller = speedControllerOf(block);
    if (!controller || !hasSourceDuration(block))
        return false;
    // An empty list means the controller's current sections. Either way the list used is stored
    // back, and the caller's list receives it.
    if (sections.isEmpty())
        sections = controller->getMultiSpeedRate();

    // These are play times: left is hidden before the window and right after it, while windowEnd
    // and end are where the shown part and the whole untrimmed play stop.
    const qint64 source = block->getSourceDuration();
    const qint64 left = block->getPlayTrimStartTime();
    const qint64 right = block->getPlayTrimRightTime();
    const qint64 windowEnd = left + block->getBlockDuration();
    const qint64 end = windowEnd + right;
    qint64 sourceLeft = 0;
    qint64 sourceRight = 0;
    qint64 a = 0;
    // Sums the source under the hidden play on each side. Example: sections of 4000 over 2000 then
    // 6000 over 6000, with left 1000, duration 5000 and right 2000. The left side takes 2000 of
    // source from the first section and the right side takes 2000 from the second, so 10000 of
    // source leaves 6000 shown.
    for (const QTLSpeedRateInfo& section : sections) {
        const qint64 e = a + section.playDuration;
        if (left > 0 && std::max<qint64>(a, 0) < std::min(e, left)) {
            // A section reaching past the left trim counts only its part before the trim; a
            // section ending inside the trim counts whole.
            if (left < e)
                sourceLeft = sourceAfter(sourceLeft, left - a, section);
            else
                sourceLeft += section.sourceDuration;
        }
        if (right > 0 && std::max(a, windowEnd) < std::min(e, end)) {
            // A section wholly after the window counts whole; one straddling the window's end
            // counts only from that end on.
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
    // -1 keeps the controller's current whole-source play length, and 0 means normal speed, one
    // unit of play per unit of source.
    if (speedRateTime == -1)
        speedRateTime = controller->getSpeedRateTime();
    else if (speedRateTime == 0)
        speedRateTime = source;
    // A block played over no time has no speed to derive trims from.
    if (speedRateTime < 1)
        return false;

    // Play trims and duration scale by source over play: with 10000 of source played over 5000, a
    // play trim of 500 becomes 1000 of source.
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
        // Splits the section under time into the play before the window, inside it and after it. A
        // section from 0 to 4000 with the window at 1000 to 3000 gives 1000, 2000 and 1000. A
        // section lying wholly in a trim gives false.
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
    // Applies the same split to any span; a span outside the window gives 0 for every part.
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

// Editing ----------------------------------------------------------------------------------

void QTLSpeedRateEventFilter::refreshView()
{
    QTrackView* view = trackView();
    if (!view)
        return;
    // The longest play time is recomputed before the width that depends on it, and then the
    // viewport repaints.
    view->refreshMaxPlayTime();
    view->resizeMaxWidth();
    view->viewport()->update();
}

void QTLSpeedRateEventFilter::emitSpeedMultiChange(QMediaBlockChunk* block)
{
    if (QTrackManager* manager = trackView() ? trackView()->trackManager() : nullptr)
        emit manager->emitSpeedMultiChange(block);
}

void QTLSpeedRateEventFilter::takeState(QMediaBlockChunk* block, TLMediaMultiSpeed& state)
{
    // Reads the controller without the enable check, so snapshots also cover a block that is not
    // open to editing.
    if (QTLSpeedRateController* controller = block->getSpeedRateController())
        state.sections = controller->getMultiSpeedRate();
    if (trackView())
        trackView()->getMediaTimeInfo(&state.times, block);
}

// time is untrimmed play time. A plain split cuts the section at time into two pieces of the same
// rate; a freeze split puts a frame with no source time there and lengthens the block by its
// length.
bool QTLSpeedRateEventFilter::addSpeedInfo(QMediaBlockChunk* block, qint64 time, bool freeze)
{
    QTLSpeedRateController* controller = speedControllerOf(block);
    if (!controller)
        return false;
    QList<QTLSpeedRateInfo> sections = controller->getMultiSpeedRate();
    const qint64 duration = block->getBlockDuration();
    const qint64 minimum = block->getMinimumDuration();
    qint64 newDuration = duration;

    // The freeze frame fills the room up to the next block, at most its usual length.
    qint64 freezeLength = kFreezeLength;
    if (freeze) {
        // Room is measured from this block's end to the next block's start. A next block that
        // touches or overlaps gives no room, and the freeze is refused.
        const qint64 end = block->getBlockStartTime() + duration;
        QMediaBlockChunk* next = nextBlockOf(block);
        if (next && next->getBlockStartTime() <= end + kFreezeLength)
            freezeLength = next->getBlockStartTime() - end;
        if (freezeLength < 1)
            return false;
    }

    // The scan goes on over the pieces just inserted: a freeze frame asked for at the end of
    // a section that is not the last meets the one it inserted and is refused.
    const int count = sections.size();
    bool matched = false;
    qint64 a = 0;
    for (int i = 0; i < count; ++i) {
        qint64 s = sections.at(i).sourceDuration;
        // A source length of -1 stands for the block's whole source.
        if (s == -1)
            s = block->getSourceDuration();
        const qint64 p = sections.at(i).playDuration;
        const qint64 e = a + p;
        // The span is closed here, so a time on a boundary also matches the section that ends
        // there.
        if (a <= time && time <= e && p > 0) {
            if (s == 0) {
                qWarning("can't add speed,speedRateDuration");
                return false;
            }
            const double rate = static_cast<double>(s) / static_cast<double>(p);
            if (!freeze) {
                const qint64 rest = e - time;
                // Computes the source of the right piece, exact at normal speed. Example: 4000
                // source over 2000 play cut 500 in gives pieces of 1000 over 500 and 3000 over
                // 1500. If either piece's source is below the block's minimum, the split is
                // refused.
                const qint64 right = s == p ? rest : truncated(static_cast<double>(rest) * rate);
                if (right < minimum || s - right < minimum)
                    return false;
                sections[i] = QTLSpeedRateInfo(s - right, p - rest);
                sections.insert(i + 1, QTLSpeedRateInfo(right, rest));
            } else {
                const qint64 played = time - a;
                // A freeze turns the section into its played head, then the frame, then the
                // unplayed tail. At the section's start the head is empty and the frame takes its
                // place. Example: 4000 over 4000 frozen at 1000 gives 1000 over 1000, then 0 over
                // the freeze length, then 3000 over 3000.
                const qint64 before = s == p ? played : truncated(static_cast<double>(played) * rate);
                if (before > 0 && before < minimum)
                    return false;
                const QTLSpeedRateInfo tail(s - before, p - played);
                if (tail.sourceDuration > 0 && tail.sourceDuration < minimum)
                    return false;
                const QTLSpeedRateInfo frozen(0, freezeLength);
                int at = i;
                if (before == 0) {
                    sections[at] = frozen;
                } else {
                    sections[at] = QTLSpeedRateInfo(before, played);
                    sections.insert(++at, frozen);
                }
                if (tail.sourceDuration != 0)
                    sections.insert(at + 1, tail);
                newDuration += freezeLength;
            }
            matched = true;
        }
        a = e;
    }
    if (!matched)
        return false;

    // The command is built from the after state and recorded before the block and controller
    // change.
    TLMediaMultiSpeed after;
    after.sections = sections;
    if (trackView())
        trackView()->getMediaTimeInfo(&after.times, block);
    after.times.duration = newDuration;
    QRNTimeLineWgt* timeline = trackView() ? trackView()->timeline() : nullptr;
    if (QRNTLUndoManager* manager = undoManager()) {
        manager->recordCommand([&](QUndoCommand* parent) {
            return new RNTLMediaAddMultiSpeedCommands(timeline, block, after, parent);
        });
    }
    block->setBlockDuration(newDuration);
    controller->setMultiSpeedRate(sections);
    emitSpeedMultiChange(block);
    return true;
}

bool QTLSpeedRateEventFilter::addSpeedInfoSelectedForTime(qint64 time, bool freeze)
{
    QTrackView* view = trackView();
    if (!view || !view->model())
        return false;
    bool changed = false;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        QTrackItemChunk* track = view->trackOfRow(row);
        if (!track)
            continue;
        for (QTreeNode* child : track->getChildrenList()) {
            auto* block = dynamic_cast<QMediaBlockChunk*>(child);
            // Only blocks with check state 2, the state a strip press gives, with speed enabled
            // and time within them are split, and each track splits at most one block.
            if (!block || block->GetCheck() != 2 || !speedControllerOf(block)
                || !getTimeIsCanSpeedEnable(block, time))
                continue;
            // Converts timeline time to untrimmed play time: for a block starting at 5000 with
            // 1000 trimmed off its left, time 7000 splits at 3000.
            if (addSpeedInfo(block, time - block->getBlockStartTime() + block->getTrimLeftTimeLeng(), freeze)) {
                changed = true;
                break;
            }
        }
    }
    // Only a freeze lengthens blocks, so only then can the timeline width change.
    if (changed && freeze) {
        view->refreshMaxPlayTime();
        view->resizeMaxWidth();
    }
    view->viewport()->update();
    return changed;
}

namespace {
// The parent of edits already made: pushing it must not make them again.
class MadeStepCommand : public QUndoCommand
{
public:
    explicit MadeStepCommand(const QString& text)
        : QUndoCommand(text)
    {
    }

    // push runs redo once, and that first call is skipped because the children's edits were
    // already applied. Later redos, after an undo, run the children.
    void redo() override
    {
        if (m_pushed)
            QUndoCommand::redo();
        m_pushed = true;
    }

private:
    bool m_pushed = false;
};

// One undo step whose edits are filed under a parent command, pushed once they exist.
class ParentedStep
{
public:
    ParentedStep(QRNTLUndoManager* manager, const QString& text)
        : m_manager(manager)
        , m_bracket(manager, text, false)
    {
        // The bracket opens first. A parent command is installed only when the manager records and
        // has no current command, so inside an outer step the edits join that step and finish does
        // nothing.
        if (!manager || !manager->willRecord() || manager->currtCommand())
            return;
        m_command = new MadeStepCommand(text);
        manager->setCurrtCommand(m_command);
    }

    void finish(bool done)
    {
        if (!m_command)
            return;
        m_manager->setCurrtCommand(nullptr);
        QUndoCommand* command = m_command;
        m_command = nullptr;
        // The parent is pushed only for a successful edit that recorded at least one child, and
        // only when a stack exists. Otherwise it is deleted here, and its children with it.
        const bool pushed = done && command->childCount() > 0
            && m_manager->pushCommand([command] { return command; }, QRNTLUndoManager::WhenStackExists);
        if (!pushed)
            delete command;
    }

    // An early exit discards the step. After finish has run this does nothing, because m_command
    // is then null.
    ~ParentedStep() { finish(false); }

private:
    QRNTLUndoManager* m_manager;
    QRNTLUndoBracket m_bracket;
    QUndoCommand* m_command = nullptr;
};
}

void QTLSpeedRateEventFilter::addSpeedInfoSelected()
{
    QTrackView* view = trackView();
    QTLPlayControl* play = view ? view->playControl() : nullptr;
    if (!play)
        return;
    ParentedStep step(undoManager(), QStringLiteral("add Speed Info Selected"));
    // Freezes every selected block at the play head as one undo step.
    step.finish(addSpeedInfoSelectedForTime(play->playTime(), true));
}

bool QTLSpeedRateEventFilter::addSpeedToMedia(QMediaBlockChunk* block, qint64 time, bool freeze)
{
    ParentedStep step(undoManager(), QStringLiteral("add Speed To Media"));
    const bool done = addSpeedInfo(block, time, freeze);
    step.finish(done);
    // addSpeedInfo does not refresh the view, so the update happens here after a successful edit.
    if (done)
        refreshView();
    return done;
}

// Brings the section under time back to normal speed, or removes it when it is a freeze frame. The
// block's duration and trims then move by the play that section gains or loses. No undo is
// recorded here; deleteMediaSpeed wraps this method for that.
bool QTLSpeedRateEventFilter::restoreMediaSpeedInfo(QMediaBlockChunk* block, qint64 time)
{
    QTLSpeedRateController* controller = speedControllerOf(block);
    qint64 before = 0, inside = 0, after = 0;
    if (!controller || !getMediaSectionTrimInfo(block, time, before, inside, after))
        return false;
    QList<QTLSpeedRateInfo> sections = controller->getMultiSpeedRate();
    qint64 sectionStart = 0;
    const int i = sectionAt(sections, time, sectionStart);
    if (i < 0)
        return false;
    const qint64 s = sections.at(i).sourceDuration;
    const qint64 p = sections.at(i).playDuration;
    const qint64 start = block->getBlockStartTime();
    const qint64 duration = block->getBlockDuration();
    qint64 durationChange = 0, leftChange = 0, rightChange = 0;
    if (s < 1) {
        // Removing a freeze frame drops its play from the shown part and from each trim.
        durationChange = -inside;
        leftChange = -before;
        rightChange = -after;
        sections.removeAt(i);
    } else {
        // A section already at normal speed has nothing to restore.
        if (s == p)
            return false;
        const double ratio = static_cast<double>(s) / static_cast<double>(p);
        // Each part is mapped to its source length, which becomes its play length at normal speed.
        // Example: 2000 source over 4000 play, all shown, shrinks the block by 2000 and the
        // section to 2000 over 2000.
        const qint64 newInside = truncated(static_cast<double>(inside) * ratio);
        const qint64 newBefore = truncated(static_cast<double>(before) * ratio);
        durationChange = inside != 0 ? newInside - inside : 0;
        leftChange = before != 0 ? newBefore - before : 0;
        rightChange = after != 0 ? (s - newInside - newBefore) - after : 0;
        qint64 playChange = s - p;
        QMediaBlockChunk* next = nextBlockOf(block);
        // When the block would grow into the next block, every change scales by the gap over the
        // wanted growth. Example: 4000 over 2000, all shown, wants 2000 more but has a gap of 500,
        // so the block grows 500 and the section plays 2500, only partly restored.
        if (durationChange != 0 && next && next->getBlockStartTime() <= start + duration + durationChange) {
            const qint64 gap = next->getBlockStartTime() - (start + duration);
            const double scale = static_cast<double>(gap) / static_cast<double>(durationChange);
            leftChange = truncated(static_cast<double>(leftChange) * scale);
            rightChange = truncated(static_cast<double>(rightChange) * scale);
            playChange = gap + leftChange + rightChange;
            durationChange = gap;
        }
        // A block already against its neighbour has no room to give back.
        if (playChange == 0 && durationChange == 0)
            return false;
        sections[i].playDuration += playChange;
    }

    qint64 newDuration = duration + durationChange;
    qint64 newLeft = block->getTrimLeftTimeLeng() + leftChange;
    qint64 newRight = block->getTrimRightTimeLeng() + rightChange;
    // A block pushed below 1000 is lifted back to 1000, taking the shortfall from the right trim
    // first and then from the left.
    if (newDuration < kShortestRestoredBlock) {
        qint64 missing = kShortestRestoredBlock - newDuration;
        newDuration = kShortestRestoredBlock;
        if (newRight > 0) {
            const qint64 taken = std::min(missing, newRight);
            newRight -= taken;
            missing -= taken;
        }
        if (missing > 0 && newLeft > 0)
            newLeft -= std::min(missing, newLeft);
    }
    block->setBlockDuration(newDuration);
    block->setTrimLeftTimeLeng(newLeft);
    block->setTrimRightTimeLeng(newRight);
    controller->setMultiSpeedRate(sections);
    refreshView();
    emitSpeedMultiChange(block);
    return true;
}

bool QTLSpeedRateEventFilter::deleteMediaSpeed(QMediaBlockChunk* block, qint64 time)
{
    if (!speedControllerOf(block))
        return false;
    // Snapshots are taken before and after the restore so that undo gets one change command; a
    // refused restore records nothing.
    TLMediaMultiSpeed before;
    takeState(block, before);
    if (!restoreMediaSpeedInfo(block, time))
        return false;
    TLMediaMultiSpeed after;
    takeState(block, after);
    takeSpeedCommands(block, before, after, QStringLiteral("delete Media Speed"));
    return true;
}

bool QTLSpeedRateEventFilter::changeChunkSpeedInfo(QMediaBlockChunk* block, qint64 time, qint64 playDuration)
{
    QTLSpeedRateController* controller = speedControllerOf(block);
    qint64 before = 0, inside = 0, after = 0;
    if (!controller || playDuration < 1 || !getMediaSectionTrimInfo(block, time, before, inside, after))
        return false;
    QList<QTLSpeedRateInfo> sections = controller->getMultiSpeedRate();
    qint64 sectionStart = 0;
    const int i = sectionAt(sections, time, sectionStart);
    if (i < 0)
        return false;
    // The asked length is raised to 1000, then kept within speeds 0.01 to 100 of the section's
    // source, with 0.001 added to the speed before the test. Example: 500000 of source over 1000
    // is speed 500, so the play becomes 5000.
    qint64 play = std::max(playDuration, kShortestSectionPlay);
    const qint64 s = sections.at(i).sourceDuration;
    const qint64 p = sections.at(i).playDuration;
    if (s > 0) {
        const double speed = static_cast<double>(s) / static_cast<double>(play) + 0.001;
        if (speed > kFastestSpeed)
            play = truncated(static_cast<double>(s) * (1.0 / kFastestSpeed));
        else if (speed < kSlowestSpeed)
            play = s * 100;
    }
    if (play == p)
        return false;

    // Each part of the section is rescaled by new play over old play. Only the inside part changes
    // the block duration; the before and after parts move the trims.
    const double scale = static_cast<double>(play) / static_cast<double>(p);
    const qint64 newInside = truncated(static_cast<double>(inside) * scale);
    const qint64 newBefore = truncated(static_cast<double>(before) * scale);
    qint64 leftChange = before != 0 ? newBefore - before : 0;
    qint64 rightChange = after != 0 ? play - after - newInside - newBefore : 0;
    qint64 durationChange = 0;
    const qint64 wanted = newInside - inside;
    const qint64 start = block->getBlockStartTime();
    const qint64 duration = block->getBlockDuration();
    // Growth stops at the next block's start or the fixed timeline length, whichever is nearer,
    // and shrinking stops at the block's minimum duration; trim changes shrink in the same share.
    // Example: 2000 to 4000 play, all shown, with the next block 500 away grows the block by 500
    // and sets the section to 2500.
    if (inside != 0 && wanted != 0) {
        const qint64 wantedEnd = start + duration + wanted;
        durationChange = wanted;
        qint64 limit = -1;
        if (QMediaBlockChunk* next = nextBlockOf(block))
            limit = next->getBlockStartTime();
        const qint64 fixed = trackView() ? trackView()->fixedTimeLenght() : 0;
        if (fixed > 0)
            limit = limit < 0 ? fixed : std::min(limit, fixed);
        if (limit >= 0 && wantedEnd >= limit)
            durationChange = limit - start - duration;
        if (wantedEnd < start + block->getMinimumDuration())
            durationChange = block->getMinimumDuration() - duration;
        const double share = static_cast<double>(durationChange) / static_cast<double>(wanted);
        leftChange = truncated(static_cast<double>(leftChange) * share);
        rightChange = truncated(static_cast<double>(rightChange) * share);
        sections[i].playDuration = p + durationChange + leftChange + rightChange;
    } else {
        // When none of the section shows or the shown part keeps its length, its play takes the
        // new length and only the trims move.
        sections[i].playDuration = play;
    }
    // Held between its neighbour and its minimum, the block keeps what it has.
    if (sections.at(i).playDuration == p && durationChange == 0)
        return false;

    qDebug() << "changeDuration---" << durationChange;
    block->setBlockDuration(duration + durationChange);
    block->setTrimLeftTimeLeng(block->getTrimLeftTimeLeng() + leftChange);
    block->setTrimRightTimeLeng(block->getTrimRightTimeLeng() + rightChange);
    controller->setMultiSpeedRate(sections);
    refreshView();
    emitSpeedMultiChange(block);
    return true;
}

bool QTLSpeedRateEventFilter::setMediaSpeedDuration(QMediaBlockChunk* block, qint64 time, qint64 playDuration)
{
    if (!speedControllerOf(block) || playDuration < 1)
        return false;
    // Uses the same snapshot pattern as deleteMediaSpeed, here around changeChunkSpeedInfo.
    TLMediaMultiSpeed before;
    takeState(block, before);
    if (!changeChunkSpeedInfo(block, time, playDuration))
        return false;
    TLMediaMultiSpeed after;
    takeState(block, after);
    takeSpeedCommands(block, before, after, QStringLiteral("set Media Speed Duration"));
    return true;
}

qint64 QTLSpeedRateEventFilter::setMediaFileSpeedRate(QMediaBlockChunk* block, double& rate)
{
    // Replaces all sections with one at the given rate and returns the new duration. rate is
    // written back as the speed actually reached after clamping.
    QTLSpeedRateController* controller = speedControllerOf(block);
    // A speed of zero, below or not a number gives no duration to divide into.
    if (!controller || !trackOf(block) || !std::isfinite(rate) || rate <= 0.0)
        return 0;
    if (QTrackManager* manager = trackView() ? trackView()->trackManager() : nullptr)
        manager->trackOpeateChange();
    const qint64 source = block->getSourceDuration();
    // kept is the source time the block shows. A zero value is resynchronised once, and the edit
    // is refused if it is still zero.
    qint64 kept = controller->getSrcTrimDuration();
    if (kept == 0) {
        controller->synchroMediaTime();
        kept = controller->getSrcTrimDuration();
        if (kept == 0)
            return 0;
    }
    const bool reset = QTimelinePrivate::equalDouble(rate, 1.0);
    if (reset)
        qDebug("-------setMediaFileSpeedRate------reset");

    const qint64 start = block->getBlockStartTime();
    // Example: 6000 of source shown at rate 2 wants 3000; a next block 2000 after the start cuts
    // it to 2000, and the rate becomes 3. A wanted length below the block's minimum is raised to
    // that minimum.
    const qint64 unlimited = truncated(static_cast<double>(kept) / rate);
    qint64 duration = unlimited;
    QMediaBlockChunk* next = nextBlockOf(block);
    if (next && next->getBlockStartTime() <= start + duration)
        duration = next->getBlockStartTime() - start;
    if (unlimited < block->getMinimumDuration())
        duration = block->getMinimumDuration();
    if (duration != 0)
        rate = static_cast<double>(kept) / static_cast<double>(duration);
    // At rate 1 the whole source plays over its own length without rounding; otherwise it plays
    // over source divided by rate.
    const qint64 total = reset ? source : truncated(static_cast<double>(source) / rate);
    QList<QTLSpeedRateInfo> sections{QTLSpeedRateInfo(source, total)};

    TLMediaMultiSpeed before;
    takeState(block, before);
    // The left trim is the source trim at the new rate, and the right trim is whatever play
    // remains, never negative.
    const qint64 left = truncated(static_cast<double>(controller->getSrcTrimStartTime()) / rate);
    controller->setMultiSpeedRate(sections);
    block->setBlockDuration(duration);
    block->setTrimLeftTimeLeng(left);
    block->setTrimRightTimeLeng(std::max<qint64>(0, total - duration - left));
    emitSpeedMultiChange(block);
    refreshView();
    TLMediaMultiSpeed after;
    takeState(block, after);
    takeSpeedCommands(block, before, after, QStringLiteral("set Media File SpeedRate"));
    return duration;
}

bool QTLSpeedRateEventFilter::changeMediaSpeed(QMediaBlockChunk* block, qint64& speedRateTime)
{
    // speedRateTime is the play length of the whole source. It is clamped the way
    // setMediaFileSpeedRate clamps its duration, and the value reached is written back. Unlike the
    // multi-section edits, the undo command holds only the target state and is pushed before the
    // block changes.
    if (!block || speedRateTime < 1 || !trackOf(block))
        return false;
    QTLSpeedRateController* controller = block->getSpeedRateController();
    if (!controller || speedRateTime == controller->getSpeedRateTime())
        return false;
    if (QTrackManager* manager = trackView() ? trackView()->trackManager() : nullptr)
        manager->trackOpeateChange();
    const qint64 source = block->getSourceDuration();
    if (source == 0)
        return false;
    qint64 kept = controller->getSrcTrimDuration();
    if (kept == 0) {
        controller->synchroMediaTime();
        kept = controller->getSrcTrimDuration();
        if (kept == 0)
            return false;
    }
    QRNTLUndoManager* manager = undoManager();
    // Keeps the speed command and the transition removal below under one name until this method
    // returns.
    QRNTLUndoBracket bracket(manager, QStringLiteral("changeMediaSpeed:start"));

    // Example: 10000 of source over 5000 is rate 2; with 6000 of it shown the duration is 3000,
    // and the left and right source trims are halved into play trims.
    double rate = static_cast<double>(source) / static_cast<double>(speedRateTime);
    const qint64 start = block->getBlockStartTime();
    const qint64 unlimited = truncated(static_cast<double>(kept) / rate);
    qint64 duration = unlimited;
    QMediaBlockChunk* next = nextBlockOf(block);
    if (next && next->getBlockStartTime() <= start + duration)
        duration = next->getBlockStartTime() - start;
    if (unlimited < block->getMinimumDuration())
        duration = block->getMinimumDuration();
    if (duration != 0)
        rate = static_cast<double>(kept) / static_cast<double>(duration);
    speedRateTime = truncated(static_cast<double>(source) / rate);
    const qint64 left = truncated(static_cast<double>(controller->getSrcTrimStartTime()) / rate);
    const qint64 right = truncated(static_cast<double>(controller->getSrcTrimRightTime()) / rate);

    TLMediaTimeSpeed speed;
    speed.speedRateTime = speedRateTime;
    if (trackView())
        trackView()->getMediaTimeInfo(&speed.times, block);
    speed.times.duration = duration;
    speed.times.trimLeft = left;
    speed.times.trimRight = right;
    if (manager) {
        QRNTimeLineWgt* timeline = trackView() ? trackView()->timeline() : nullptr;
        manager->pushCommand([&]() -> QUndoCommand* { return new RNTLMediaSpeedCommands(timeline, block, speed); });
    }
    controller->setSpeedRateTime(speedRateTime);
    block->setBlockDuration(duration);
    block->setTrimLeftTimeLeng(left);
    block->setTrimRightTimeLeng(right);
    qDebug() << "---------correctDuration" << duration;
    qDebug() << "---------SpeedRateTime" << speedRateTime;
    emitSpeedMultiChange(block);
    if (QTLTransitionEventFilter* transitions = trackView() ? trackView()->transitionFilter() : nullptr)
        transitions->deleteDisconnectBridge(true);
    refreshView();
    return true;
}

void QTLSpeedRateEventFilter::takeSpeedCommands(QMediaBlockChunk* block, TLMediaMultiSpeed& before,
                                                TLMediaMultiSpeed& after, QString text)
{
    if (!block)
        return;
    QRNTLUndoManager* manager = undoManager();
    // Both states are recorded after the edit has already been applied, inside a bracket named by
    // text.
    QRNTLUndoBracket bracket(manager, text);
    if (manager) {
        QRNTimeLineWgt* timeline = trackView() ? trackView()->timeline() : nullptr;
        manager->recordCommand([&](QUndoCommand* parent) {
            return new RNTLMediaChangeMultiSpeedCommands(timeline, block, before, after, parent);
        });
    }
    // Transitions whose two blocks no longer meet go with the same step.
    if (QTLTransitionEventFilter* transitions = trackView() ? trackView()->transitionFilter() : nullptr)
        transitions->deleteDisconnectBridge(true);
}

void QTLSpeedRateEventFilter::refreshMediaMultiSpeedInfo(QMediaBlockChunk* block, TLMediaMultiSpeed* state)
{
    // Writes a saved state back wholesale, start time included, then notifies and refreshes;
    // states taken by takeState fit it.
    if (!block || !state)
        return;
    block->setBlockDuration(state->times.duration);
    block->setBlockStartTime(state->times.startTime);
    block->setTrimLeftTimeLeng(state->times.trimLeft);
    block->setTrimRightTimeLeng(state->times.trimRight);
    if (QTLSpeedRateController* controller = block->getSpeedRateController())
        controller->setMultiSpeedRate(state->sections);
    emitSpeedMultiChange(block);
    refreshView();
}

void QTLSpeedRateEventFilter::refreshMediaSpeedTimeInfo(QMediaBlockChunk* block, TLMediaTimeSpeed* speed)
{
    // Counterpart for a whole-source speed: it writes the play length of the whole source instead
    // of sections.
    if (!block || !speed)
        return;
    block->setBlockDuration(speed->times.duration);
    block->setBlockStartTime(speed->times.startTime);
    block->setTrimLeftTimeLeng(speed->times.trimLeft);
    block->setTrimRightTimeLeng(speed->times.trimRight);
    if (QTLSpeedRateController* controller = block->getSpeedRateController())
        controller->setSpeedRateTime(speed->speedRateTime);
    emitSpeedMultiChange(block);
    refreshView();
}

bool QTLSpeedRateEventFilter::getTimeIsCanSpeedEnable(QMediaBlockChunk* block, qint64 time)
{
    if (!block)
        return false;
    const qint64 start = block->getBlockStartTime();
    // Closed at both ends, so a time on the block's end still counts as inside.
    return start <= time && time <= start + block->getBlockDuration();
}

QTLSpeedRateDelegate* QTLSpeedRateEventFilter::speedRateDelegate()
{
    // Reached through the view's row and block delegates; the result is null when any link is
    // missing.
    QTrackView* view = trackView();
    QTrackDelegate* rows = view ? view->trackDelegate() : nullptr;
    QTrackBlockDelegate* blocks = rows ? rows->trackBlockDelegate() : nullptr;
    return blocks ? blocks->speedDelegate() : nullptr;
}

void QTLSpeedRateEventFilter::mediaOperatedTrimChange(QMediaBlockChunk* block, int operation)
{
    // Only dragging a block's start or end edge changes its trims, and the source trims are then
    // rederived from the current sections.
    if (operation != QTrackManager::BlockStartEdge && operation != QTrackManager::BlockEndEdge)
        return;
    QTLSpeedRateController* controller = speedControllerOf(block);
    if (!controller || !hasSourceDuration(block))
        return;
    QList<QTLSpeedRateInfo> sections = controller->getMultiSpeedRate();
    initMediaMultiSpeedData(block, sections);
}

// Gestures on the speed strip ---------------------------------------------------------------

bool QTLSpeedRateEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    QTrackView* view = trackView();
    if (!view || watched != view->viewport())
        return false;
    if (event->type() == QEvent::ActivationChange) {
        // Deactivation stops auto-scroll, and the event itself is never consumed.
        if (!view->isActiveWindow())
            d->autoScroll.stop();
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // Mouse events go to the base filter; every other event passes through unconsumed.
        return QTLBaseTrackViewEventFilter::eventFilter(watched, event);
    default:
        return false;
    }
}

void QTLSpeedRateEventFilter::deletedBlockChunk(QMediaBlockChunk* block, bool released)
{
    // Only a released block can leave dangling pointers, so both are cleared and later presses and
    // moves do not touch it.
    if (!block || !released)
        return;
    if (d->selectedBlock == block)
        d->selectedBlock = nullptr;
    if (d->dragBlock == block)
        d->dragBlock = nullptr;
}

QMediaBlockChunk* QTLSpeedRateEventFilter::fineOpearteMediaChunk(const QPoint& pos)
{
    QTrackView* view = trackView();
    QTLSpeedRateDelegate* painter = speedRateDelegate();
    QTimelinePrivate* info = TimelineInfo();
    if (!view || !painter || !info)
        return nullptr;
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid() || !index.model())
        return nullptr;
    QTrackItemChunk* track = view->trackOfRow(index.row());
    if (!track || !view->trackIsEditEnable(track))
        return nullptr;
    const QScrollBar* bar = info->getViewHScorllBar();
    const int scroll = bar ? bar->value() : 0;
    const int page = bar ? bar->pageStep() : view->viewport()->width();
    const QRect rowRect = drawTrackRect(index);
    std::vector<IBaseChunk*> blocks;
    track->getLocationSortList(blocks, false, false);
    for (IBaseChunk* chunk : blocks) {
        auto* block = dynamic_cast<QMediaBlockChunk*>(chunk);
        if (!block)
            continue;
        const int x = block->getVisibleStartX(info, false) - scroll;
        const int w = block->getVisibleLength(info, false);
        // Blocks with no pixel inside the viewport page are skipped.
        if (std::min(page + 1, x + w) < std::max(0, x))
            continue;
        const QRect strip = painter->speedDrawRect(drawMediaRect(rowRect, block));
        // The first strip under the point decides the result. A block without enabled and changed
        // speed ends the search with null.
        if (strip.width() >= 1 && strip.contains(pos)) {
            // The later block's strip lies over an earlier one's.
            return speedControllerOf(block) && painter->showSpeedDraw(block) ? block : nullptr;
        }
    }
    return nullptr;
}

bool QTLSpeedRateEventFilter::getOpearteMediaSection(QMediaBlockChunk* block, const QPoint& pos, qint64& sectionStart,
                                                     qint64& sourceDuration, qint64& playDuration, bool& nearEnd)
{
    nearEnd = false;
    QTLSpeedRateController* controller = speedControllerOf(block);
    QTimelinePrivate* info = TimelineInfo();
    QTrackView* view = trackView();
    if (!controller || !info || !view)
        return false;
    const QAbstractSlider* bar = view->viewHScrollBar();
    // x is in content pixels, viewport x plus scroll, matching timeConvertVisiblePos.
    const int x = pos.x() + (bar ? bar->value() : 0);
    const qint64 left = block->getTrimLeftTimeLeng();
    const qint64 duration = block->getBlockDuration();
    qint64 a = 0;
    for (const QTLSpeedRateInfo& section : controller->getMultiSpeedRate()) {
        const qint64 end = a + section.playDuration;
        // Each section's right edge is its end in block time, capped at the block's duration.
        // Sections trimmed off on the left have edges before the block and are passed over. With
        // an edge at 300, a press at 298 counts as near the end and one at 297 does not.
        const qint64 visibleEnd = std::min(end - left, duration);
        const int edge = info->timeConvertVisiblePos(visibleEnd + block->getBlockStartTime());
        if (x < edge) {
            sectionStart = a;
            sourceDuration = section.sourceDuration;
            playDuration = section.playDuration;
            nearEnd = edge - x <= kEdgeGrip;
            return true;
        }
        a = end;
    }
    return false;
}

bool QTLSpeedRateEventFilter::getMediaSpeedForPos(const QPoint& pos, QMediaBlockChunk** block, qint64& sectionStart,
                                                  qint64& sourceDuration, qint64& playDuration)
{
    // A hit test without side effects: it finds the block and section under a viewport point.
    QMediaBlockChunk* found = fineOpearteMediaChunk(pos);
    bool nearEnd = false;
    if (!found || !getOpearteMediaSection(found, pos, sectionStart, sourceDuration, playDuration, nearEnd))
        return false;
    if (block)
        *block = found;
    return true;
}

bool QTLSpeedRateEventFilter::mousePress(QMouseEvent* event)
{
    QTrackView* view = trackView();
    if (event->button() == Qt::RightButton || !view)
        return false;
    // A new press always clears the previous selection first, even when it misses every strip.
    if (d->selectedBlock) {
        if (QTLSpeedRateController* controller = d->selectedBlock->getSpeedRateController())
            controller->setSelectSection(-1);
        d->selectedBlock = nullptr;
        view->viewport()->update();
    }
    // Set before the hit test, so hover handling stays off until release wherever the press lands.
    d->buttonDown = true;
    const QPoint pos = event->localPos().toPoint();
    QMediaBlockChunk* block = fineOpearteMediaChunk(pos);
    if (!block)
        return false;
    // The block becomes the only checked block, with state 2, the state
    // addSpeedInfoSelectedForTime looks for.
    view->resetAllMediaCheckState();
    view->changeBkChunkCheck(block, 2);
    qint64 start = 0, source = 0, play = 0;
    bool nearEnd = false;
    if (!getOpearteMediaSection(block, pos, start, source, play, nearEnd))
        return false;

    const QAbstractSlider* bar = view->viewHScrollBar();
    d->pressX = pos.x() + (bar ? bar->value() : 0);
    QTLSpeedRateController* controller = block->getSpeedRateController();
    // The section's untrimmed start marks it as selected for painting.
    controller->setSelectSection(start);
    d->selectedBlock = block;
    d->pressIndex = view->indexAt(pos);
    takeState(block, d->pressState);
    // A press at a section's right edge starts a stretch drag measured from the values saved here.
    if (nearEnd) {
        d->dragBlock = block;
        d->dragSectionStart = start;
        d->dragSectionPlay = play;
        d->dragVisiblePart = getMediaValidDuration(block, start, play, SectionInsideWindow);
        showSpeedTipsInfo();
        view->viewport()->update();
        return true;
    }
    view->viewport()->update();
    if (QTLSpeedRateDelegate* painter = speedRateDelegate()) {
        const QRect blockRect = drawMediaRect(view->visualRect(d->pressIndex), block);
        const QRect cell = painter->speedSectionRect(block, painter->speedDrawRect(blockRect), start);
        // A plain press on the cell's label area opens the speed menu.
        if (painter->getResponseRect(cell, source, play).contains(pos))
            view->showCustomSpeedMenu(pos);
    }
    return true;
}

bool QTLSpeedRateEventFilter::mouseMove(QMouseEvent* event)
{
    QTrackView* view = trackView();
    if (!view)
        return false;
    const QPoint pos = event->localPos().toPoint();
    if (d->dragBlock) {
        const QAbstractSlider* bar = view->viewHScrollBar();
        const int dx = pos.x() + (bar ? bar->value() : 0) - d->pressX;
        QTimelinePrivate* info = TimelineInfo();
        const qint64 delta = info ? info->PosConvertTime(dx) : 0;
        qDebug() << "-----------------speed-move" << dx << d->dragVisiblePart;
        // The stretch is the dragged visible length over the visible length at the press, applied
        // to the play length at the press, so each move sets an absolute length rather than adding
        // to the last. Example: 2000 visible and 4000 of play, dragged 500 further, gives 5000.
        if (d->dragVisiblePart > 0) {
            const double stretch = static_cast<double>(delta + d->dragVisiblePart) / static_cast<double>(d->dragVisiblePart);
            changeChunkSpeedInfo(d->dragBlock, d->dragSectionStart,
                                 truncated(stretch * static_cast<double>(d->dragSectionPlay)));
        }
        showSpeedTipsInfo();
        // Outside the viewport the timer keeps the drag going; back inside, it stops.
        if (QRect(0, 0, view->viewport()->width(), view->viewport()->height()).contains(pos))
            d->autoScroll.stop();
        else if (!d->autoScroll.isActive())
            d->autoScroll.start(100, this);
        return true;
    }
    // Hovering with the button held does nothing.
    if (d->buttonDown)
        return false;
    QMediaBlockChunk* block = fineOpearteMediaChunk(pos);
    if (!block) {
        view->viewport()->unsetCursor();
        return false;
    }
    qint64 start = 0, source = 0, play = 0;
    bool nearEnd = false;
    if (!getOpearteMediaSection(block, pos, start, source, play, nearEnd))
        return false;
    // Near a section edge the cursor shows the split shape and the move is consumed.
    if (nearEnd) {
        view->viewport()->setCursor(Qt::SplitHCursor);
        return true;
    }
    view->viewport()->unsetCursor();
    return false;
}

bool QTLSpeedRateEventFilter::mouseRelease(QMouseEvent* event)
{
    QTrackView* view = trackView();
    // The tip hides and the press state resets on every release, whether or not a drag ran.
    d->pressX = 0;
    QPoint origin(0, 0);
    showBlockTip(false, origin, QString());
    d->buttonDown = false;
    // A synthesized release does not stop auto-scroll.
    if (event->source() == Qt::MouseEventNotSynthesized)
        d->autoScroll.stop();
    if (!d->dragBlock)
        return false;
    // The drag's changes were applied live, so one undo step is recorded here from the press
    // snapshot.
    mouseOperateRelaseUndo();
    if (view)
        view->viewport()->unsetCursor();
    d->dragSectionStart = 0;
    d->dragSectionPlay = 0;
    d->dragVisiblePart = 0;
    d->dragBlock = nullptr;
    d->pressIndex = QPersistentModelIndex();
    return true;
}

void QTLSpeedRateEventFilter::mouseOperateRelaseUndo()
{
    if (!speedControllerOf(d->dragBlock))
        return;
    TLMediaMultiSpeed after;
    takeState(d->dragBlock, after);
    const RNTLMediaTimeInfo& was = d->pressState.times;
    const RNTLMediaTimeInfo& now = after.times;
    // Compares the total untrimmed play, duration plus both trims; a drag that left it unchanged
    // records nothing.
    if (was.duration + was.trimLeft + was.trimRight != now.duration + now.trimLeft + now.trimRight)
        takeSpeedCommands(d->dragBlock, d->pressState, after, QStringLiteral("mouse Operate Relase Undo"));
}

int QTLSpeedRateEventFilter::autoScrollInterval(const QPoint& pos, const QSize& viewport)
{
    const int w = viewport.width() - 1;
    const int h = viewport.height() - 1;
    // ox and oy give how far pos lies beyond the viewport, minus one, and are negative inside it;
    // an x of w plus 5 gives 4. The interval is 4900 over the square of that distance taken as at
    // least 7: 100 ms up to 7, 25 at 14, 1 at 70 and 0 beyond.
    const int ox = std::max(pos.x(), w - pos.x()) - w - 1;
    const int oy = std::max(pos.y(), h - pos.y()) - h - 1;
    const int beyond = std::max(ox, oy);
    if (beyond < 0)
        return -1;
    const int d = std::max(beyond, 7);
    return 4900 / (d * d);
}

void QTLSpeedRateEventFilter::timerEvent(QTimerEvent* event)
{
    QTrackView* view = trackView();
    if (event->timerId() != d->autoScroll.timerId() || !view)
        return;
    QWidget* port = view->viewport();
    // Each tick replays a move at the current cursor so the drag follows it, restarts the timer at
    // the distance-based interval, and then scrolls. The move runs before the scroll, so it sees
    // the scroll position of the previous tick.
    const QPoint p = port->mapFromGlobal(QCursor::pos());
    QMouseEvent move(QEvent::MouseMove, p, view->mapTo(view->window(), p), QCursor::pos(), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    mouseMove(&move);

    const int w = port->width() - 1;
    const int h = port->height() - 1;
    const int ox = std::max(p.x(), w - p.x()) - w - 1;
    const int oy = std::max(p.y(), h - p.y()) - h - 1;
    const int interval = autoScrollInterval(p, port->size());
    if (interval >= 0)
        d->autoScroll.start(interval, this);
    if (oy > 0) {
        QScrollBar* vertical = view->verticalScrollBar();
        // The vertical scroll steps 4 toward the nearer side.
        vertical->setSliderPosition(vertical->sliderPosition() + (p.y() < h / 2 ? -4 : 4));
    }
    QAbstractSlider* horizontal = view->viewHScrollBar();
    if (ox > 0 && horizontal) {
        // On the left, horizontalSection shrinks by 10 when auto-resize is on and the result stays
        // at least clacMaxBlackWidth; otherwise the view scrolls 20 left. On the right, the width
        // is refitted and the view scrolls 20.
        if (p.x() < w / 2) {
            if (view->horizontalSection() - 10 < view->clacMaxBlackWidth() || !view->moveAutoResizeEnabled())
                horizontal->setSliderPosition(horizontal->sliderPosition() - 20);
            else
                view->horizontalResizeSection(view->horizontalSection() - 10);
        } else {
            view->resizeMaxWidth();
            horizontal->setSliderPosition(horizontal->sliderPosition() + 20);
        }
    }
}

void QTLSpeedRateEventFilter::showSpeedTipsInfo()
{
    QTrackView* view = trackView();
    if (!view || !d->dragBlock || !d->pressIndex.isValid())
        return;
    const QPoint p = view->mapFromGlobal(QCursor::pos());
    int x = p.x() + 2;
    int y = p.y() + 5;
    QBlockTipsWgt* tip = view->blockResizeTipsWgt();
    const QSize size = tip ? tip->size() : QSize();
    QTLSpeedRateDelegate* painter = speedRateDelegate();
    // With the painter, the tip sits 3 pixels below the dragged block's strip, and otherwise 5
    // below the cursor; either way it is then clamped into the viewport.
    if (painter)
        y = painter->speedDrawRect(drawMediaRect(view->visualRect(d->pressIndex), d->dragBlock)).bottom() + 3;
    const QWidget* port = view->viewport();
    x = std::max(0, x);
    if (x + size.width() > port->width())
        x = port->width() - size.width();
    y = std::max(0, y);
    if (y + size.height() > port->height())
        y = port->height() - size.height() - 2;

    QTLSpeedRateController* controller = speedControllerOf(d->dragBlock);
    QTimelinePrivate* info = TimelineInfo();
    if (!controller || !info)
        return;
    const QList<QTLSpeedRateInfo> sections = controller->getMultiSpeedRate();
    qint64 start = 0;
    const int i = sectionAt(sections, d->dragSectionStart, start);
    QString text;
    if (i >= 0) {
        const QTLSpeedRateInfo& section = sections.at(i);
        // A freeze frame shows its play length. Other sections show the speed label, or the play
        // length when there is no painter.
        if (section.sourceDuration == 0)
            text = QStringLiteral("%1 %2").arg(tr("Duration:"), info->timeConvertSting(section.playDuration));
        else if (painter)
            text = painter->getSpeedText(section.sourceDuration, section.playDuration);
        else
            text = info->timeConvertSting(section.playDuration);
    }
    QPoint at(x, y);
    showBlockTip(true, at, text);
}
