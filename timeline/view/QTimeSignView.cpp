/*
 * Keeps the timeline's markers as heap records in a list it owns, draws each as a pin, and turns
 * mouse and menu input into marker edits. Additions, removals and changes go through record()
 * inside a named undo bracket, with the list already updated when the command is made. A press
 * picks the marker under the cursor, stores its start time and the press x, and collects snap
 * targets. Moves then shift and snap that marker, and the release records one change for the whole
 * drag and moves the playhead to the marker. Hovering a pin shows its tip after a short delay.
 */
#include "timeline/view/QTimeSignView.h"

#include "timeline/effects/QTLMediaSignEventFilter.h"
#include "timeline/undo/QRNTLUndoBracket.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/undo/RNTLAddSignCommand.h"
#include "timeline/undo/RNTLRemoveSignCommand.h"
#include "timeline/undo/RNTLSignChangeCommand.h"
#include "timeline/view/QAuxiliaryLineDelegate.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTLMenuManager.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTimeSignInfo.h"
#include "timeline/model/QTimelinePrivate.h"
#include "timeline/view/QTrackView.h"
#include "widgets/controls/QRNMenu.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QAction>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QUndoStack>

#include <QtMath>

#include <algorithm>
#include <cstdlib>

namespace {

// Event positions to whole pixels, halves upward.
QPoint roundedPos(const QMouseEvent* event)
{
    // -0.5 maps to 0 and 10.5 to 11; hit tests and drag offsets both work in these whole pixels.
    return QPoint(qFloor(event->localPos().x() + 0.5), qFloor(event->localPos().y() + 0.5));
}

} // namespace

struct QTimeSignView::Private
{
    QTLPlayControl* playControl = nullptr;
    QRNTLUndoManager* undoManager = nullptr;
    QRNTimeLineWgt* timeLineWgt = nullptr;
    // Owned: the destructor deletes every record still in it. Order is insertion order, and
    // lookups by time or position scan it front to back.
    std::vector<QTimeSignInfo*> signs;
    // paintEvent crops one pin of W/8 by H/2 from this strip: the unselected pin at x 0, the
    // selected one at x W/8.
    QImage image = QTimeSignInfo::signBtnImage();
    // Set by a left-button drag step on a marker; release records a change only when it is set.
    bool moved = false;
    bool leftPressed = false;
    // True only when the last drag step moved the marker onto a snap target; updateNearLine draws
    // a line only then.
    bool snapped = false;
    // Ctrl held: set by a drag step or key press with Ctrl alone, cleared on release or when a key
    // release leaves Ctrl off.
    bool noSnap = false;
    // The marker under the last press; release sets it back to null.
    QTimeSignInfo* current = nullptr;
    // Press x plus the scroll value, so pixels scrolled during a drag count as movement too.
    int pressX = 0;
    bool showSignLine = true;
    // The overlay's line width before a press narrowed it to 1; release puts it back.
    int savedLineWidth = 2;
    QTimer tipTimer;
    QTimeSignInfo* hover = nullptr;
    QRNMenu* menu = nullptr;
    QAction* editAction = nullptr;
    QAction* deleteAction = nullptr;
    QAction* deleteAllAction = nullptr;
    // Times collected at each press for snapping the dragged marker.
    std::vector<qint64> snapTargets;
};

QTimeSignView::QTimeSignView(QWidget* parent)
    : QWidget(parent)
    , d(new Private)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Moves arrive without a button held, which hover tips need.
    setMouseTracking(true);
    // Ctrl key presses reach keyPressEvent only once a click has given the strip focus.
    setFocusPolicy(Qt::ClickFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, QColor(56, 177, 240));
    colours.setColor(QPalette::Active, QPalette::Highlight, QColor(242, 208, 54));
    setPalette(colours);

    // One 200 ms shot after the hovered marker changes; leaving the strip or moving off a pin
    // stops it.
    d->tipTimer.setSingleShot(true);
    d->tipTimer.setInterval(200);
    connect(&d->tipTimer, &QTimer::timeout, this, &QTimeSignView::showSignTip);

    d->menu = new QRNMenu(this);
    d->editAction = d->menu->QMenu::addAction(QString());
    d->menu->addSeparator();
    d->deleteAction = d->menu->QMenu::addAction(QString());
    d->deleteAllAction = d->menu->QMenu::addAction(QString());
    connect(d->editAction, &QAction::triggered, this, &QTimeSignView::actEditMarker);
    connect(d->deleteAction, &QAction::triggered, this, &QTimeSignView::actDelete);
    connect(d->deleteAllAction, &QAction::triggered, this, &QTimeSignView::actDeleteAll);
    // The actions get their texts here, and again on each later retranslateUi call.
    retranslateUi();
}

QTimeSignView::~QTimeSignView()
{
    // Markers are deleted before the Private that holds their list.
    for (QTimeSignInfo* sign : d->signs)
        delete sign;
    delete d;
}

void QTimeSignView::retranslateUi()
{
    d->editAction->setText(tr("Modify Marker"));
    d->deleteAction->setText(tr("Delete"));
    d->deleteAllAction->setText(tr("Delete All Markers"));
}

void QTimeSignView::setPlayControl(QTLPlayControl* playControl) { d->playControl = playControl; }
void QTimeSignView::setUndoManager(QRNTLUndoManager* undoManager) { d->undoManager = undoManager; }
QRNTLUndoManager* QTimeSignView::undoManager() { return d->undoManager; }
void QTimeSignView::setTimeLineWgt(QRNTimeLineWgt* timeLineWgt) { d->timeLineWgt = timeLineWgt; }
void QTimeSignView::setShowSingLine(bool show) { d->showSignLine = show; }
bool QTimeSignView::isShowSingLine() { return d->showSignLine; }
QRNMenu* QTimeSignView::mainMenu() { return d->menu; }

void QTimeSignView::setSignBtnImage(QString path)
{
    QImage image(path);
    if (image.isNull())
        return;
    d->image = image;
    update();
}

QTimelinePrivate* QTimeSignView::TimelineInfo()
{
    // Null without a timeline widget; every method here that converts times or pixels checks for
    // it first.
    return d->timeLineWgt ? d->timeLineWgt->TimelineInfo() : nullptr;
}

int QTimeSignView::scrollValue()
{
    QTimelinePrivate* info = TimelineInfo();
    return info ? info->scrollValue() : 0;
}

void QTimeSignView::record(QUndoCommand* command)
{
    // Without an undo manager, or when pushCommand returns false, the command is deleted here, so
    // the caller never keeps it.
    if (!d->undoManager || !d->undoManager->pushCommand([command] { return command; }))
        delete command;
}

QTimeSignInfo* QTimeSignView::addSign(qint64 time)
{
    // Empty name and note and id 0, so the other overload gives it a fresh id.
    QTimeSignInfo record;
    record.time = time;
    return addSign(record);
}

QTimeSignInfo* QTimeSignView::addSign(QTimeSignInfo& record)
{
    // A negative time adds nothing and records nothing.
    if (record.time < 0)
        return nullptr;
    // Ids stay unique in the strip: id 0, or an id another marker holds, is replaced by newId().
    // Adding a copy of a listed marker with id 7 gives the copy a new id; adding a record whose id
    // 7 is free keeps 7.
    const bool taken = record.id == 0 || findSign(record.id);
    // The copy gets any new id; the caller's record keeps its own.
    auto* sign = new QTimeSignInfo(record);
    if (taken)
        sign->id = QTimeSignInfo::newId();
    {
        QRNTLUndoBracket bracket(d->undoManager, QStringLiteral("QTimeSignView::addSign"));
        // Listed before its command is made, inside the bracket.
        d->signs.push_back(sign);
        this->record(new RNTLAddSignCommand(this, sign));
    }
    update();
    emit emitUpdateSign();
    return sign;
}

int QTimeSignView::addSignOnPlayTime(QTimeSignInfo** sign)
{
    if (!d->playControl)
        return -1;
    const qint64 time = d->playControl->playTime();
    // indexOf gives -1 when no marker is at the play time and at() turns that into null, so only
    // an exact time match counts as existing.
    if (QTimeSignInfo* existing = at(indexOf(time))) {
        if (sign)
            *sign = existing;
        return 0;
    }
    QTimeSignInfo* added = addSign(time);
    if (sign)
        *sign = added;
    return 1;
}

// No marker at the time gives null from at(), and removeSign(null) returns false.
bool QTimeSignView::removeSign(qint64 time) { return removeSign(at(indexOf(time))); }

bool QTimeSignView::removeSign(QTimeSignInfo* sign)
{
    // A pointer that is not in the list is neither recorded nor deleted.
    if (!sign || std::find(d->signs.begin(), d->signs.end(), sign) == d->signs.end())
        return false;
    {
        QRNTLUndoBracket bracket(d->undoManager, QStringLiteral("QTimeSignView::removeSign"));
        // The command is made while the marker is still listed; deleteSign then takes it out.
        record(new RNTLRemoveSignCommand(this, sign));
        deleteSign(sign);
    }
    // Press and hover state must not point at the record deleted below.
    if (d->current == sign)
        d->current = nullptr;
    if (d->hover == sign)
        d->hover = nullptr;
    delete sign;
    update();
    emit emitUpdateSign();
    return true;
}

bool QTimeSignView::deleteSign(QTimeSignInfo* sign)
{
    auto it = std::find(d->signs.begin(), d->signs.end(), sign);
    if (!sign || it == d->signs.end())
        return false;
    d->signs.erase(it);
    return true;
}

void QTimeSignView::changeSingInfo(QTimeSignInfo* sign, QTimeSignInfo& record)
{
    // Equality compares only name, time and note, so a record differing only in selection, flags
    // or pressTime changes nothing and records nothing.
    if (!sign || *sign == record)
        return;
    // The marker's state before the change, for the command.
    const QTimeSignInfo before = *sign;
    const quint64 id = sign->id;
    *sign = record;
    // The id survives the copy, so findSign still finds the marker by it.
    sign->id = id;
    update();
    emit emitUpdateSign();
    QRNTLUndoBracket bracket(d->undoManager, QStringLiteral("QTimeSignView::changeSingInfo"));
    this->record(new RNTLSignChangeCommand(this, sign, before, *sign));
}

int QTimeSignView::indexOf(qint64 time)
{
    // The first marker in list order at exactly the time; -1 when none.
    auto it = std::find_if(d->signs.begin(), d->signs.end(), [time](QTimeSignInfo* s) { return s->time == time; });
    return it == d->signs.end() ? -1 : static_cast<int>(it - d->signs.begin());
}

QTimeSignInfo* QTimeSignView::findSign(quint64 id)
{
    // 0 means no id, so it never matches, even a marker whose id is 0.
    if (id == 0)
        return nullptr;
    auto it = std::find_if(d->signs.begin(), d->signs.end(), [id](QTimeSignInfo* s) { return s->id == id; });
    return it == d->signs.end() ? nullptr : *it;
}

QTimeSignInfo* QTimeSignView::at(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    return d->signs[index];
}

int QTimeSignView::count() { return static_cast<int>(d->signs.size()); }

void QTimeSignView::clear()
{
    {
        QRNTLUndoBracket bracket(d->undoManager, QStringLiteral("QTimeSignView::clear"));
        // Every removal command falls inside this one bracket.
        releaseSign();
    }
    d->hover = nullptr;
    update();
}

void QTimeSignView::releaseSign()
{
    d->current = nullptr;
    // Taken before the swap empties the list, so the signal goes out only when markers existed.
    const bool any = !d->signs.empty();
    // Taken out first: the commands' recording must not see a half-deleted list.
    std::vector<QTimeSignInfo*> signs;
    signs.swap(d->signs);
    for (QTimeSignInfo* sign : signs) {
        record(new RNTLRemoveSignCommand(this, sign));
        delete sign;
    }
    if (any)
        emit emitUpdateSign();
    d->current = nullptr;
    d->hover = nullptr;
}

void QTimeSignView::reRefresh() { clear(); }

void QTimeSignView::getAllNearSignPos(std::vector<qint64>& times)
{
    // A hidden strip offers no snap targets.
    if (isHidden())
        return;
    for (QTimeSignInfo* sign : d->signs)
        times.push_back(sign->time);
}

void QTimeSignView::updateNearLine(QAuxiliaryLineDelegate* overlay)
{
    QTimelinePrivate* info = TimelineInfo();
    // A line only while a left-button drag on a marker has moved, its last step snapped and Ctrl
    // is not held.
    if (!overlay || !info || !d->current || !d->leftPressed || !d->moved || !d->snapped || d->noSnap)
        return;
    overlay->addNearLine(info->timeConvertVisiblePos(d->current->time));
}

QTimeSignInfo* QTimeSignView::findSignForPosx(int x)
{
    QTimelinePrivate* info = TimelineInfo();
    if (!info)
        return nullptr;
    const int value = scrollValue();
    const qint64 t0 = info->PosConvertTime(value);
    // t0 to t0 + span is the visible time window; markers outside it cannot be hit.
    const qint64 span = info->PosConvertTime(width());
    QTimeSignInfo* hit = nullptr;
    for (QTimeSignInfo* sign : d->signs) {
        if (sign->time < t0 || sign->time > t0 + span)
            continue;
        const int p = info->timeConvertVisiblePos(sign->time) - value;
        // A pin counts as hit from 5 px left to 6 px right of its time: a marker drawn at 100
        // takes x from 95 to 106. The loop goes on, so of overlapping pins the later one in the
        // list wins, which is also the one painted on top.
        if (p - 5 <= x && x <= p + 6)
            hit = sign;
    }
    return hit;
}

void QTimeSignView::clearOperateSign()
{
    for (QTimeSignInfo* sign : d->signs)
        sign->selected = false;
    update();
}

void QTimeSignView::initSignPressOperate(QPoint& pos)
{
    d->pressX = pos.x() + scrollValue();
    // The drag adds its offset to pressTime, and release compares against it.
    if (d->current)
        d->current->pressTime = d->current->time;
}

void QTimeSignView::saveNearPressPos()
{
    d->snapTargets.clear();
    QTrackView* view = d->timeLineWgt ? d->timeLineWgt->trackViewView() : nullptr;
    if (view)
        view->getAllMediaTimeList(d->snapTargets);
    // The play time is a target only while the play control allows playing.
    if (d->playControl && d->playControl->playEnable())
        d->snapTargets.push_back(d->playControl->playTime());
    // Includes the dragged marker's own start time.
    for (QTimeSignInfo* sign : d->signs)
        d->snapTargets.push_back(sign->time);
    if (QTLMediaSignEventFilter* filter = view ? view->mediaSignFilter() : nullptr)
        filter->getAllMediaNearSignPos(d->snapTargets, nullptr);
}

void QTimeSignView::actEditMarker()
{
    if (d->current)
        emit emitEditSign(d->current);
}

void QTimeSignView::actDelete() { removeSign(d->current); }

void QTimeSignView::actDeleteAll()
{
    // The menu manager's clear is used when there is one; otherwise the markers are cleared here.
    if (QTLMenuManager* menus = d->timeLineWgt ? d->timeLineWgt->menuManager() : nullptr)
        menus->actClearAllSign();
    else
        clear();
}

void QTimeSignView::paintEvent(QPaintEvent*)
{
    QTimelinePrivate* info = TimelineInfo();
    if (!info || d->signs.empty())
        return;
    QPainter painter(this);
    const int value = scrollValue();
    const int W = d->image.width(), H = d->image.height();
    // The window runs from 10 px left of the view to 10 px past its right edge, so pins cut by an
    // edge still draw.
    const qint64 from = info->PosConvertTime(value - 10);
    const qint64 to = from + info->PosConvertTime(width() + 20);
    for (QTimeSignInfo* sign : d->signs) {
        if (sign->time < from || sign->time > to)
            continue;
        const int x = info->timeConvertVisiblePos(sign->time) - value;
        // Centred on the marker's x and resting on the strip's bottom: for a 96 px wide image the
        // pin is 12 px wide, starting at x - 6.
        const QRect target(x - W / 16, height() - H / 2, W / 8, H / 2);
        const QRect source(sign->selected ? W / 8 : 0, 0, W / 8, H / 2);
        QBaseImageDraw::drawImage(painter, target, source, d->image);
    }
}

void QTimeSignView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = roundedPos(event);
    QTimelinePrivate* info = TimelineInfo();
    QAuxiliaryLineDelegate* overlay = d->timeLineWgt ? d->timeLineWgt->auxiliaryLineDelegate() : nullptr;
    if (overlay) {
        // The overlay's lines are 1 px wide from press to release.
        d->savedLineWidth = overlay->getDrawLineWidth();
        overlay->setDrawLineWidth(1);
    }
    // A press clears every selection; with no marker under it, current stays null.
    clearOperateSign();
    d->current = nullptr;
    d->moved = false;
    d->current = info ? findSignForPosx(pos.x()) : nullptr;
    // Only a left press allows dragging; a right press still selects the marker and opens the
    // menu.
    d->leftPressed = event->button() == Qt::LeftButton;
    if (d->current) {
        d->current->selected = true;
        event->accept();
        QPoint at = pos;
        initSignPressOperate(at);
        update();
        if (event->button() == Qt::RightButton)
            d->menu->popup(mapToGlobal(pos));
    } else {
        // Ignored so the press passes on to the parent widget.
        event->ignore();
    }
    // Targets are collected on every press, on a marker or not.
    saveNearPressPos();
}

void QTimeSignView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = roundedPos(event);
    QTimelinePrivate* info = TimelineInfo();
    if (d->current && d->leftPressed && info) {
        d->moved = true;
        event->accept();
        // Pixels moved since the press, scrolling included: a press at x 200 with scroll 0 sets
        // pressX 200; moving to x 230 at scroll 50 gives an offset of 80 px, converted to a time.
        const qint64 t = info->PosConvertTime(pos.x() + scrollValue() - d->pressX);
        // The marker never goes below time 0.
        d->current->time = std::max<qint64>(0, d->current->pressTime + t);
        // Ctrl alone turns snapping off for the rest of the drag; release turns it back on.
        if (event->modifiers() == Qt::ControlModifier)
            d->noSnap = true;
        QTrackView* view = d->timeLineWgt ? d->timeLineWgt->trackViewView() : nullptr;
        if (view && view->blockMagnetEable() && !d->noSnap) {
            std::vector<long long> moving{d->current->time};
            const qint64 g = view->fineBlockNearOffest(d->snapTargets, moving);
            d->snapped = false;
            // The snap applies only when the offset converts to at most 4 px; snapped is reset
            // each step and set only when this step snapped.
            if (g != 0 && info->timeConvertVisiblePos(std::llabs(g)) <= 4) {
                d->current->time -= g;
                d->snapped = true;
            }
        }
        if (view)
            view->drawBlockNearLine();
        update();
        // Sent on each drag step, so listeners follow the marker live.
        emit emitUpdateSign();
        return;
    }
    QTimeSignInfo* hit = info ? findSignForPosx(pos.x()) : nullptr;
    if (hit && !d->leftPressed) {
        // The tip timer restarts only when a different pin is hovered, so each new pin waits 200
        // ms for its tip.
        if (hit != d->hover) {
            d->hover = hit;
            d->tipTimer.start();
        }
        if (d->playControl)
            d->playControl->unsetCursor();
        event->accept();
        return;
    }
    // Off any pin, or during a left drag with no marker, the tip is stopped and hidden.
    d->tipTimer.stop();
    QToolTip::hideText();
    d->hover = nullptr;
    event->ignore();
}

void QTimeSignView::mouseReleaseEvent(QMouseEvent* event)
{
    if (QAuxiliaryLineDelegate* overlay = d->timeLineWgt ? d->timeLineWgt->auxiliaryLineDelegate() : nullptr)
        overlay->setDrawLineWidth(d->savedLineWidth);
    d->snapped = false;
    d->noSnap = false;
    QTimeSignInfo* sign = d->current;
    if (!sign) {
        event->ignore();
    } else {
        // The drag already moved the marker; this records one command for the whole drag, from a
        // copy with the press time. A marker dropped at its start time compares equal and records
        // nothing.
        if (d->moved) {
            QTimeSignInfo before = *sign;
            before.time = sign->pressTime;
            if (before != *sign) {
                QRNTLUndoBracket bracket(d->undoManager, QStringLiteral("QTimeSignView::mouseReleaseEvent"));
                record(new RNTLSignChangeCommand(this, sign, before, *sign));
            }
        }
        // Every release on a marker, dragged or not, moves the playhead to its time.
        if (d->playControl) {
            d->playControl->setCurrentTime(sign->time, false);
            emit d->playControl->emitPlayTimeEdit(sign->time);
        }
        sign->selected = false;
        event->accept();
        update();
        emit emitUpdateSign();
    }
    d->moved = false;
    d->leftPressed = false;
    d->current = nullptr;
    // Redrawn after the drag state is cleared, so the snap line goes away.
    if (QTrackView* view = d->timeLineWgt ? d->timeLineWgt->trackViewView() : nullptr)
        view->drawBlockNearLine();
}

void QTimeSignView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only a left double-click on a pin asks for an edit.
    QTimeSignInfo* hit = event->button() == Qt::LeftButton ? findSignForPosx(roundedPos(event).x()) : nullptr;
    if (!hit) {
        event->ignore();
        return;
    }
    emit emitEditSign(hit);
    event->accept();
}

void QTimeSignView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    clearOperateSign();
}

void QTimeSignView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // A tip already shown is left to its own timeout.
    d->tipTimer.stop();
    d->hover = nullptr;
}

void QTimeSignView::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
    // Ctrl alone; Ctrl with another modifier leaves snapping on.
    if (event->modifiers() == Qt::ControlModifier)
        d->noSnap = true;
}

void QTimeSignView::keyReleaseEvent(QKeyEvent* event)
{
    QWidget::keyReleaseEvent(event);
    if (!(event->modifiers() & Qt::ControlModifier))
        d->noSnap = false;
}

void QTimeSignView::showSignTip()
{
    QTimelinePrivate* info = TimelineInfo();
    QTimeSignInfo* sign = d->hover;
    if (!sign || !info)
        return;
    // Shown at the cursor for 4000 ms.
    QToolTip::showText(QCursor::pos(), sign->tipText(*info, font()), this, QRect(), 4000);
}
