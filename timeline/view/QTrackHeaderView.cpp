/*
 * The vertical header beside the track view, with one section per track row. Each section is
 * painted as background, control buttons, type icon, name, index number and drag marker. Mouse
 * input is shared between the button strip (editorControlEvent), row reordering by drag (the swap
 * methods, which emit emitTrackMovoTo on release) and section resizing. Resizing is QHeaderView's
 * own in normal mode and is done here from a section's top edge in reverse mode. All state lives
 * in the Private struct, and the seven buttons are created here and laid out per row from that
 * row's QChunkControl attributes. Name edits go through QTrackHeaderDelegate and are re-emitted
 * inside an undo group, while wheel and drag-and-drop events are passed on to the track view.
 */
#include "timeline/view/QTrackHeaderView.h"

#include "timeline/model/QTrackItemChunk.h"
#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QBaseTrackHeaderControl.h"
#include "timeline/view/QBaseTrackTypeDelegate.h"
#include "timeline/view/QRNTLTrackIndexMgr.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackHeaderDelegate.h"
#include "timeline/view/QTrackView.h"
#include "widgets/controls/QRNMenu.h"
#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/views/QChunkControl.h"
#include "widgets/views/QDelegateControl.h"
#include "widgets/views/QDelegateStyleWidget.h"
#include "widgets/views/QRNStyleButton.h"
#include "widgets/windows/QBaseImageDraw.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QToolTip>

namespace {
// kButtonOrder is the default order in which buttons join the list: index 6 first, then 0 to 5.
// kResizeZone is the number of pixels below a section's top that start a resize in reverse mode.
const int kButtonCount = 7;
const int kButtonOrder[kButtonCount] = {6, 0, 1, 2, 3, 4, 5};
const int kResizeZone = 3;
} // namespace

// Settings and interaction state of the header.
struct QTrackHeaderView::Private
{
    QRNStyleButton* buttons[kButtonCount] = {};
    QDelegateControl* buttonList = nullptr;
    bool columnLayout = true;
    QTrackView* view = nullptr;
    QPoint mousePoint;
    // 0 means idle, 1 hovered and 2 pressed; paintButtonControl maps these to the MouseOver and
    // Sunken states.
    int mouseState = 0;
    // Row of the last button event; moving to another row hides the tooltip.
    int buttonRow = -1;
    bool overButton = true;
    int imageLeft = 5;
    int buttonRight = 5;
    int buttonGap = 10;
    int textLeft = 5;
    int textRight = 5;
    // The name tooltip is shown once each time the cursor enters the text area, and is re-armed
    // when the cursor leaves it.
    bool tipArmed = true;
    int hoverRow = -1;
    QTrackHeaderDelegate* nameDelegate = nullptr;
    bool reverse = false;
    // Reverse-mode resize state: the size and y at the press, and the row being resized (-1 when
    // none).
    bool resizing = false;
    int resizeStartSize = 0;
    int resizeRow = -1;
    int resizePressY = 0;
    // Scroll bar value and maximum captured at the resize press, so barRangeChange can keep the
    // view steady.
    int scrollValue = 0;
    int scrollMaximum = 0;
    int minimumItemHeight = 56;
    int maximumItemHeight = 200;
    int indexPixelSize = 15;
    int indexLeft = 2;
    int indexTop = 2;
    QColor indexColor = QColor(255, 255, 255);
    bool autoMoveSlider = false;
    QColor evenColor = QColor(38, 36, 41);
    QColor oddColor = QColor(44, 41, 48);
    bool editName = true;
    bool indexShown = true;
    bool nameShown = true;
    bool sectionsResize = true;
    bool rowReorder = false;
    bool controlsShown = true;
    QBaseTrackHeaderControl* headerControl = nullptr;
    QBaseTrackTypeDelegate* typeDelegate = nullptr;
    // Persistent, so the menu's row is still tracked if rows change while the menu is open.
    QPersistentModelIndex typeMenuRow;
    // Drag source, target and press y, each -1 when no drag is running.
    int dragSource = -1;
    int dragTarget = -1;
    int dragPressY = -1;
    bool dragUpward = true;
    // Rows a drag may reach; lastValid -1 with firstValid 0 means no row.
    int firstValid = 0;
    int lastValid = -1;
    // Set to 1 on press and 2 on any move; a release emits a click only while it is still 1.
    int clickState = 0;
    QRNMenu* typeMenu = nullptr;
    QHash<QString, QImage> headerImages;
};

QTrackHeaderView::QTrackHeaderView(QTrackView* view, Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
    , d(new Private)
{
    d->view = view;
    setSectionsMovable(false);
    setSectionsClickable(true);
    // The same limits that Private starts with (56 and 200).
    setMinimumSectionSize(56);
    setMaximumSectionSize(200);
    setDefaultSectionSize(60);
    setAcceptDrops(true);

    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Text, Qt::white);
    pal.setColor(QPalette::All, QPalette::Window, QColor(42, 49, 55));
    pal.setColor(QPalette::All, QPalette::Button, QColor(54, 67, 71));
    pal.setColor(QPalette::All, QPalette::Link, QColor(31, 35, 42));
    pal.setColor(QPalette::All, QPalette::Light, Qt::white);
    setPalette(pal);

    d->buttonList = new QDelegateControl(0);
    for (int i = 0; i < kButtonCount; ++i) {
        // The buttons have no parent, so the destructor deletes them itself.
        d->buttons[i] = new QRNStyleButton(nullptr);
        d->buttons[i]->resize(20, 10);
    }
    for (int type : kButtonOrder)
        d->buttonList->addButton(d->buttons[type]);
    // These three buttons start hidden, so buttonLayout and painting skip them until shown.
    d->buttons[BtnTrackType]->setShow(false);
    d->buttons[BtnMute]->setShow(false);
    d->buttons[BtnUnmute]->setShow(false);
    connect(d->buttons[BtnTrackType], &QRNStyleButton::emitClickIndex, this, &QTrackHeaderView::onBtnTrackType);

    d->nameDelegate = new QTrackHeaderDelegate(this);
    setItemDelegate(d->nameDelegate);
    connect(d->nameDelegate, &QTrackHeaderDelegate::emitChangeName, this, &QTrackHeaderView::changeTrackName);
    d->typeMenu = new QRNMenu(this);
}

QTrackHeaderView::~QTrackHeaderView()
{
    delete d->nameDelegate;
    for (QRNStyleButton* button : d->buttons)
        delete button;
    delete d->typeMenu;
    delete d->buttonList;
    // The control and the type delegate are reference counted: release here matches the addRef
    // taken when each was set.
    if (d->headerControl)
        d->headerControl->release();
    if (d->typeDelegate)
        d->typeDelegate->release();
    delete d;
}

// Settings.
void QTrackHeaderView::setBtnLayout(bool column) { d->columnLayout = column; }
bool QTrackHeaderView::getBtnLayout() const { return d->columnLayout; }
void QTrackHeaderView::setButtonRight(int right) { d->buttonRight = right; }
void QTrackHeaderView::setButtonGap(int gap) { d->buttonGap = gap; }
void QTrackHeaderView::setImageLeft(int left) { d->imageLeft = left; }

void QTrackHeaderView::setTextMargin(int left, int right)
{
    d->textLeft = left;
    d->textRight = right;
}

void QTrackHeaderView::getTextMargin(int& left, int& right) const
{
    left = d->textLeft;
    right = d->textRight;
}

void QTrackHeaderView::setIndexesDraw(int pixelSize, int left, int top, QColor color)
{
    d->indexPixelSize = pixelSize;
    d->indexLeft = left;
    d->indexTop = top;
    d->indexColor = color;
}

void QTrackHeaderView::setBgColor(QColor even, QColor odd)
{
    d->evenColor = even;
    d->oddColor = odd;
}

void QTrackHeaderView::getBgColor(QColor& even, QColor& odd) const
{
    even = d->evenColor;
    odd = d->oddColor;
}

void QTrackHeaderView::setMinAndMaxHeight(int minimum, int maximum)
{
    d->minimumItemHeight = minimum;
    d->maximumItemHeight = maximum;
}

int QTrackHeaderView::minimumItemHeight() const { return d->minimumItemHeight; }
int QTrackHeaderView::maximumItemHeight() const { return d->maximumItemHeight; }

// In reverse mode only the minimum is dropped to 0; a mouse resize then clamps to Private's own
// limits instead.
void QTrackHeaderView::setReverse(bool reverse)
{
    d->reverse = reverse;
    if (reverse) {
        setMinimumSectionSize(0);
    } else {
        setMinimumSectionSize(d->minimumItemHeight);
        setMaximumSectionSize(d->maximumItemHeight);
    }
}

bool QTrackHeaderView::isReverse() const { return d->reverse; }
void QTrackHeaderView::setAutoMoveSlider(bool enable) { d->autoMoveSlider = enable; }
void QTrackHeaderView::setEditTrackNameEnable(bool enable) { d->editName = enable; }
bool QTrackHeaderView::editTrackNameEnable() const { return d->editName; }
void QTrackHeaderView::setTrackNameShow(bool show) { d->nameShown = show; }
bool QTrackHeaderView::trackNameIsShow() const { return d->nameShown; }
void QTrackHeaderView::setIndexTagShow(bool show) { d->indexShown = show; }
bool QTrackHeaderView::getIndexTagShow() const { return d->indexShown; }
void QTrackHeaderView::setSectionsResizeEnable(bool enable) { d->sectionsResize = enable; }
bool QTrackHeaderView::sectionsResizeEnable() const { return d->sectionsResize; }
void QTrackHeaderView::setControlShow(bool show) { d->controlsShown = show; }
bool QTrackHeaderView::getControlShow() const { return d->controlsShown; }
void QTrackHeaderView::setTrackChangeRowOperate(bool enable) { d->rowReorder = enable; }
bool QTrackHeaderView::sectionsChangeRowOperate() const { return d->rowReorder; }
void QTrackHeaderView::setMousePoint(QPoint point) { d->mousePoint = point; }
QPoint QTrackHeaderView::getMousePoint() const { return d->mousePoint; }
void QTrackHeaderView::setMouseState(int state) { d->mouseState = state; }
int QTrackHeaderView::getMouseState() const { return d->mouseState; }

QRNStyleButton* QTrackHeaderView::styleButton(standardBtnType type)
{
    return int(type) >= 0 && int(type) < kButtonCount ? d->buttons[type] : nullptr;
}

QDelegateControl* QTrackHeaderView::headerDelegateConterl() { return d->buttonList; }

void QTrackHeaderView::setBtnLayouSort(QList<standardBtnType> order)
{
    // Clears the list directly and re-adds buttons in the given order; types outside 0..6 are
    // skipped.
    d->buttonList->getDrawWidgetList()->m_listWidget.clear();
    for (standardBtnType type : order) {
        if (QRNStyleButton* button = styleButton(type))
            d->buttonList->addButton(button);
    }
    d->buttonList->refreshAllWidgetWidth();
}

void QTrackHeaderView::setTrackHeaderControl(QBaseTrackHeaderControl* control)
{
    // The old object is released before the new one gets its addRef.
    if (d->headerControl)
        d->headerControl->release();
    d->headerControl = control;
    if (control)
        control->addRef();
}

void QTrackHeaderView::setTrackTypeDelegate(QBaseTrackTypeDelegate* delegate)
{
    if (d->typeDelegate)
        d->typeDelegate->release();
    d->typeDelegate = delegate;
    if (delegate)
        delegate->addRef();
}

QRNMenu* QTrackHeaderView::trackTypeMenu() { return d->typeMenu; }

void QTrackHeaderView::registerHeaderImage(const QString& name, const QImage& image)
{
    // Looked up by trackIcon for header image names starting with "0x"; an existing entry under
    // the same name is replaced.
    d->headerImages.insert(name, image);
}

void QTrackHeaderView::removeHeaderImage(const QString& name) { d->headerImages.remove(name); }

// Rows.
QTrackItemChunk* QTrackHeaderView::trackAt(int row) const
{
    if (!model())
        return nullptr;
    return dynamic_cast<QTrackItemChunk*>(QBaseDetailsModel::chunkFromIndex(model()->index(row, 0)));
}

// Only ordinary tracks get buttons, icons, names, index numbers and drag targets.
bool QTrackHeaderView::isOrdinary(QTrackItemChunk* track) const
{
    return track && !track->getIsReverseTrack() && !track->getIsEmptyTrack();
}

// Full viewport width. A section at viewport position 120 with size 60 covers rows 120..179.
QRect QTrackHeaderView::sectionRect(int row) const
{
    const int top = sectionViewportPosition(row);
    return QRect(QPoint(0, top), QPoint(viewport()->width() - 1, top + sectionSize(row) - 1));
}

void QTrackHeaderView::editTrackName(int row)
{
    if (model())
        edit(model()->index(row, 0));
}

void QTrackHeaderView::refreshHeaderRow(int row)
{
    if (model())
        update(model()->index(row, 0));
}

void QTrackHeaderView::updateLogical(int row) { viewport()->update(sectionRect(row)); }

// Uses the same centring as drawText but over the whole section, for tooltip and double-click hit
// tests. For rows 0..59 with fh = 16, top = (59 - 16 + 1) / 2 = 22, giving rows 22..37.
QRect QTrackHeaderView::logicalTextRect(int row) const
{
    const QRect s = sectionRect(row);
    const int fh = QFontMetrics(font()).height();
    const int top = s.top() + (s.bottom() - s.top() - fh + 1) / 2;
    return QRect(QPoint(d->textLeft, top), QPoint(s.width() - 1 - d->textRight, top + fh - 1));
}

QRect QTrackHeaderView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid())
        return QRect();
    return sectionRect(index.row());
}

QString QTrackHeaderView::trackName(int row)
{
    QTrackItemChunk* track = trackAt(row);
    if (!isOrdinary(track))
        return QString();
    const std::string name = track->getTrackName();
    return QString::fromStdString(name.empty() ? track->GetTitle() : name);
}

QString QTrackHeaderView::trackId(int row)
{
    QTrackItemChunk* track = trackAt(row);
    auto* timeline = qobject_cast<QRNTimeLineWgt*>(parentWidget());
    if (!track || !timeline || !timeline->trackIndexManager())
        return QString();
    // A number of zero or below gives an empty string, so no index is drawn for that row.
    const int number = timeline->trackIndexManager()->sourceToValidIndex(track);
    return number > 0 ? QString::number(number) : QString();
}

// Collects the list's buttons whose attribute exists and is not hidden, dropping button controls
// that are not shown. It then places them against the right margin: stacked and vertically centred
// in column layout, or side by side in row layout.
QList<QPair<QRNStyleButton*, QRect> > QTrackHeaderView::buttonLayout(const QRect& rect, int row, bool painting) const
{
    QList<QPair<QRNStyleButton*, QRect> > laid;
    QTrackItemChunk* track = trackAt(row);
    if (!track)
        return laid;
    QChunkControl* controls = track->getChunkControl();
    QList<QRNStyleButton*> taking;
    int sumWidth = 0;
    int sumHeight = 0;
    for (QWidget* widget : qAsConst(d->buttonList->getDrawWidgetList()->m_listWidget)) {
        auto* button = qobject_cast<QRNStyleButton*>(widget);
        QChunkControl::ControlAttribute* attribute = controls->getControlAttribute(widget);
        if (!button || !attribute || attribute->bHide)
            continue;
        if (attribute->eType == QChunkControl::ButtonControl && !button->isShow())
            continue;
        taking.append(button);
        sumWidth += button->width();
        sumHeight += button->height();
    }
    const int n = taking.size();
    if (n == 0)
        return laid;
    const int g = d->buttonGap;
    const int m = d->buttonRight;
    const int w = rect.right() - rect.left() + 1;
    // Painting measures the full height and mouse events one pixel less. In column layout with h =
    // 59, two 20x10 buttons and gap 10, y is (59 + 1 - 20 - 10) / 2 = 15, and then 15 + 10 + 10 =
    // 35.
    const int h = painting ? rect.bottom() + 1 - rect.top() : rect.bottom() - rect.top();
    int beforeWidth = 0;
    int beforeHeight = 0;
    for (int k = 0; k < n; ++k) {
        QRNStyleButton* button = taking.at(k);
        const int bw = button->width();
        const int bh = button->height();
        int x;
        int y;
        if (d->columnLayout) {
            x = w - m - bw;
            y = (h + 1 - sumHeight - (n - 1) * g) / 2 + beforeHeight + k * g;
        } else {
            // Row layout with w = 200, margin 5, gap 10 and two 20-pixel buttons puts them at x =
            // 146 and x = 176.
            x = w - m - sumWidth + 1 - (n - 1) * g + beforeWidth + k * g;
            y = (h - bh) / 2;
        }
        laid.append(qMakePair(button, QRect(rect.left() + x, rect.top() + y, bw, bh)));
        beforeWidth += bw;
        beforeHeight += bh;
    }
    return laid;
}

// Painting.
void QTrackHeaderView::paintEvent(QPaintEvent* event)
{
    // After the sections, draws a right border line in the Link colour down the full height.
    QHeaderView::paintEvent(event);
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Link));
    painter.drawLine(width() - 1, 0, width() - 1, height());
}

void QTrackHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    const QColor link = palette().color(QPalette::Link);
    QRect content;
    if (d->reverse) {
        // In reverse mode the first section's top line takes the background colour, so no line
        // shows above the first row.
        painter->setPen(logicalIndex == 0 ? palette().color(QPalette::Window) : link);
        painter->drawLine(rect.left(), rect.top(), rect.right(), rect.top());
        // The content rectangle leaves out the separator row; every later layer draws only inside
        // it.
        content = QRect(QPoint(rect.left(), rect.top() + 1), rect.bottomRight());
    } else {
        painter->setPen(link);
        painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        content = QRect(rect.topLeft(), QPoint(rect.right(), rect.bottom() - 1));
    }
    drawBackground(painter, content, logicalIndex);
    paintButtonControl(painter, content, logicalIndex);
    drawImage(painter, content, logicalIndex);
    drawText(painter, content, logicalIndex);
    drawIndexes(painter, content, logicalIndex);
    drawSwapAcceptSign(painter, content, logicalIndex);
    painter->restore();
}

void QTrackHeaderView::drawBackground(QPainter* painter, const QRect& rect, int row) const
{
    QColor color = palette().color(QPalette::Button);
    if (QTrackItemChunk* track = trackAt(row)) {
        if (track->getIsReverseTrack())
            color = palette().color(QPalette::Window);
        else
            color = (track->GetID() % 2) ? d->oddColor : d->evenColor;
        // The header control gets the final say over the colour after the default choice.
        if (d->headerControl)
            d->headerControl->trackBgColor(track, color);
    }
    painter->fillRect(rect, color);
}

void QTrackHeaderView::paintButtonControl(QPainter* painter, const QRect& rect, int row) const
{
    QTrackItemChunk* track = trackAt(row);
    // When the button list draws itself, none of these buttons are painted here.
    if (!d->controlsShown || !model() || !isOrdinary(track) || d->buttonList->customDraw())
        return;
    QChunkControl* controls = track->getChunkControl();
    for (const auto& entry : buttonLayout(rect, row, true)) {
        QRNStyleButton* button = entry.first;
        QChunkControl::ControlAttribute* attribute = controls->getControlAttribute(button);
        if (attribute->eType != QChunkControl::ButtonControl || !button->isShow())
            continue;
        button->SetBgSelected(false);
        QStyleOptionButton option;
        option.rect = entry.second;
        option.state = QStyle::State_Enabled;
        option.iconSize = QSize(19, 17);
        // Hover and pressed looks apply only to enabled buttons under the last recorded mouse
        // point.
        if (attribute->bEnable && entry.second.contains(d->mousePoint)) {
            if (d->mouseState == 1)
                option.state |= QStyle::State_MouseOver;
            else if (d->mouseState == 2)
                option.state |= QStyle::State_Sunken;
        }
        if (!attribute->bEnable)
            option.state &= ~QStyle::State_Enabled;
        if (QDelegateStyleWidget* style = button->cellStyle())
            style->drawControl(QStyle::CE_PushButton, &option, painter, button);
    }
}

// Icon sources in order: the type delegate's path for the track type, then the track's header
// image name. An empty name asks the header control, a name starting with "0x" looks in the
// registered images, and any other name is loaded as a file.
QImage QTrackHeaderView::trackIcon(QTrackItemChunk* track) const
{
    QImage icon;
    if (d->typeDelegate) {
        const QString path = d->typeDelegate->typeIcon(track->getTrackTypeId());
        if (!path.isEmpty())
            icon.load(path);
    }
    if (!icon.isNull())
        return icon;
    const QString name = QString::fromStdString(track->getHeaderImage());
    if (name.isEmpty()) {
        if (d->headerControl)
            icon = d->headerControl->trackImage(track);
    } else if (name.startsWith(QLatin1String("0x"))) {
        // Never a pointer: only images the host registered under this name.
        icon = d->headerImages.value(name);
    } else {
        icon.load(name);
    }
    return icon;
}

void QTrackHeaderView::drawImage(QPainter* painter, const QRect& rect, int row) const
{
    QTrackItemChunk* track = trackAt(row);
    if (!isOrdinary(track))
        return;
    QImage icon = trackIcon(track);
    if (icon.isNull())
        return;
    // Images are drawn at half their pixel size with device pixel ratio 2; a 40x36 image fills a
    // 20x18 logical area, centred vertically.
    const int w = icon.width() / 2;
    const int h = icon.height() / 2;
    icon.setDevicePixelRatio(2.0);
    const int left = rect.left() + d->imageLeft;
    const int top = rect.top() + (rect.bottom() - rect.top() - h + 1) / 2;
    QBaseImageDraw::drawImage(*painter, QRect(left, top, w, h), QRect(0, 0, w, h), icon);
}

void QTrackHeaderView::drawText(QPainter* painter, const QRect& rect, int row) const
{
    // trackName is non-const, hence the cast; it is empty for tracks that are not ordinary.
    const QString name = const_cast<QTrackHeaderView*>(this)->trackName(row);
    if (!d->nameShown || name.isEmpty())
        return;
    painter->setFont(font());
    const QFontMetrics metrics(font());
    const int fh = metrics.height();
    const int top = rect.top() + (rect.bottom() - rect.top() - fh + 1) / 2;
    const QRect text(QPoint(rect.left() + d->textLeft, top), QPoint(rect.right() - d->textRight, top + fh - 1));
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setPen(palette().color(QPalette::Text));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(name, Qt::ElideRight, text.width()));
}

void QTrackHeaderView::drawIndexes(QPainter* painter, const QRect& rect, int row) const
{
    const QString number = const_cast<QTrackHeaderView*>(this)->trackId(row);
    if (!d->indexShown || number.isEmpty())
        return;
    QFont indexFont = font();
    indexFont.setPixelSize(d->indexPixelSize);
    painter->setFont(indexFont);
    const QFontMetrics metrics(indexFont);
    const QRect text(QPoint(rect.left() + d->indexLeft, rect.top() + d->indexTop),
                     QPoint(rect.right() - d->indexLeft, rect.top() + d->indexTop + metrics.height() - 1));
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setPen(d->indexColor);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignTop, metrics.elidedText(number, Qt::ElideRight, text.width()));
}

void QTrackHeaderView::drawSwapAcceptSign(QPainter* painter, const QRect& rect, int row) const
{
    if (row != d->dragTarget)
        return;
    // A two-pixel line at the top of the target row when dragging upward, and at its bottom
    // otherwise.
    const int top = d->dragUpward ? rect.top() : rect.bottom() - 1;
    painter->fillRect(QRect(rect.left(), top, rect.width(), 2), palette().color(QPalette::Light));
}

// Buttons.
bool QTrackHeaderView::editorControlEvent(QEvent* event, const QRect& rect, int row)
{
    // Returns true when a button was under the cursor, and callers then consume the event.
    if (!d->controlsShown || !model())
        return false;
    QTrackItemChunk* track = trackAt(row);
    if (!isOrdinary(track))
        return false;
    if (row != d->buttonRow) {
        QToolTip::hideText();
        d->buttonRow = row;
    }
    // Only mouse events are passed in, so the static cast holds.
    auto* mouse = static_cast<QMouseEvent*>(event);
    d->mousePoint = mouse->localPos().toPoint();
    const auto laid = buttonLayout(rect, row, false);
    if (laid.isEmpty())
        return false;
    QChunkControl* controls = track->getChunkControl();
    bool repaint = false;
    bool over = false;
    for (const auto& entry : laid) {
        QRNStyleButton* button = entry.first;
        QChunkControl::ControlAttribute* attribute = controls->getControlAttribute(button);
        if (attribute->eType != QChunkControl::ButtonControl)
            continue;
        // A press sets state 2. A release sets state 1 and clicks the button only if it is
        // enabled. A move sets state 1 and shows the tooltip, where the track-type button shows
        // the type delegate's name for the track's type.
        if (entry.second.contains(d->mousePoint)) {
            d->mouseState = 0;
            button->setBtnState(0);
            repaint = true;
            over = true;
            if (event->type() == QEvent::MouseButtonPress) {
                d->mouseState = 2;
                button->setBtnState(2);
            } else if (event->type() == QEvent::MouseButtonRelease) {
                d->mouseState = 1;
                button->setBtnState(1);
                if (attribute->bEnable)
                    button->clickWidgt(model()->index(row, 0));
            } else if (event->type() == QEvent::MouseMove) {
                d->mouseState = 1;
                button->setBtnState(1);
                QString tip = button->toolTip();
                if (button == d->buttons[BtnTrackType] && d->typeDelegate)
                    tip = d->typeDelegate->typeName(track->getTrackTypeId());
                if (!tip.isEmpty())
                    QToolTip::showText(mouse->globalPos(), tip, this);
            }
        } else {
            // A button the cursor has left is reset; a repaint is needed only if the shared state
            // was not already idle.
            if (d->mouseState != 0)
                repaint = true;
            d->mouseState = 0;
            button->setBtnState(0);
        }
    }
    // Also repaints when the cursor crosses into or out of the strip, even without a state change.
    if (repaint) {
        viewport()->update(rect);
    } else if (over != d->overButton) {
        d->overButton = over;
        viewport()->update(rect);
    }
    d->overButton = over;
    return repaint;
}

// Mouse and keys.
void QTrackHeaderView::mousePressEvent(QMouseEvent* event)
{
    const int y = qRound(event->localPos().y());
    const int row = logicalIndexAt(y);
    // Order matters: buttons first, then the right button is ignored, then a drag start, then a
    // reverse-mode resize, and finally the base handler.
    if (event->button() == Qt::LeftButton && row >= 0 && editorControlEvent(event, sectionRect(row), row))
        return;
    if (event->button() == Qt::RightButton)
        return;
    d->clickState = 1;
    if (swapMousePressAccept(y))
        return;
    // The resize zone is the section's top edge plus three pixels; for a section at 120, presses
    // at y = 120..123 start a resize.
    if (d->sectionsResize && d->reverse && y >= 0 && row >= 0 && y - sectionViewportPosition(row) <= kResizeZone) {
        d->resizing = true;
        d->resizeStartSize = sectionSize(row);
        d->resizeRow = row;
        d->resizePressY = y;
        if (d->view && d->view->verticalScrollBar()) {
            d->scrollValue = d->view->verticalScrollBar()->value();
            d->scrollMaximum = d->view->verticalScrollBar()->maximum();
        }
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void QTrackHeaderView::mouseMoveEvent(QMouseEvent* event)
{
    // Any move turns the press into a non-click.
    d->clickState = 2;
    const int y = qRound(event->localPos().y());
    if (swapMouseMoveAccept(y))
        return;
    const int row = logicalIndexAt(y);
    const bool onButton = row >= 0 && editorControlEvent(event, sectionRect(row), row);
    // Over a button, outside the text area or with names hidden, the tooltip is re-armed;
    // otherwise it shows once on entry.
    if (onButton || !d->nameShown || row < 0 || !logicalTextRect(row).contains(event->pos())) {
        d->tipArmed = true;
    } else if (d->tipArmed) {
        d->tipArmed = false;
        QToolTip::showText(QCursor::pos(), trackName(row), this);
    }
    d->hoverRow = row;
    if (!d->sectionsResize)
        return;
    if (!d->reverse) {
        QHeaderView::mouseMoveEvent(event);
        return;
    }
    if (d->resizing) {
        if (d->resizeRow == -1)
            return;
        // Dragging the top edge up grows the section. Starting at size 60 with the press at y =
        // 120, a move to y = 100 gives 80, clamped to the minimum and maximum height.
        const int size = qMax(qMin(d->resizePressY - y + d->resizeStartSize, d->maximumItemHeight), d->minimumItemHeight);
        resizeSection(d->resizeRow, size);
        return;
    }
    if (y < 0 || row < 0) {
        QHeaderView::mouseMoveEvent(event);
        return;
    }
    const int offset = y - sectionViewportPosition(row);
    // Near the bottom the default cursor is shown; within the top zone a split cursor marks the
    // resize handle; elsewhere the base handler runs.
    if (offset > sectionSize(row) - 4) {
        unsetCursor();
    } else if (offset <= kResizeZone) {
        if (!testAttribute(Qt::WA_SetCursor) && sectionResizeMode(row) == QHeaderView::Interactive)
            setCursor(Qt::SplitVCursor);
    } else {
        unsetCursor();
        QHeaderView::mouseMoveEvent(event);
    }
}

void QTrackHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    const int y = qRound(event->localPos().y());
    const int row = logicalIndexAt(y);
    if (d->clickState == 1) {
        d->clickState = 0;
        emit emitTrackClicked(row);
    }
    // A running drag ends here before any button handling.
    if (d->dragSource != -1) {
        swapMouseReleaseAccept();
        return;
    }
    if (event->button() == Qt::LeftButton && row >= 0 && editorControlEvent(event, sectionRect(row), row))
        return;
    int resizedTop = 0;
    if (d->resizing && d->resizeRow >= 0)
        resizedTop = sectionViewportPosition(d->resizeRow);
    d->hoverRow = -1;
    d->resizing = false;
    d->resizeRow = -1;
    if (event->button() == Qt::RightButton) {
        if (auto* timeline = qobject_cast<QRNTimeLineWgt*>(parentWidget()))
            timeline->showCustomHeaderMenu(event->pos());
    }
    QHeaderView::mouseReleaseEvent(event);
    // If a reverse resize left the section's top above the viewport and automatic scrolling is on,
    // the scroll bar moves to bring it back. A top of -20 with offset 300 gives a value of 280.
    if (resizedTop < 0 && d->autoMoveSlider && d->view)
        d->view->verticalScrollBar()->setValue(resizedTop + offset());
}

void QTrackHeaderView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QHeaderView::mouseDoubleClickEvent(event);
    const int row = logicalIndexAt(event->pos());
    if (row < 0 || !model() || !logicalTextRect(row).contains(event->pos()))
        return;
    emit emitDoubleClickEditName(row);
    edit(model()->index(row, 0));
}

void QTrackHeaderView::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter are ignored and passed on rather than opening the editor.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    // Skips QHeaderView's own key handling.
    QAbstractItemView::keyPressEvent(event);
}

// Row drag.
void QTrackHeaderView::findValidSection(int& first, int& last)
{
    first = 0;
    last = -1;
    const int rows = count();
    if (!d->reverse) {
        for (int row = 0; row < rows; ++row) {
            QTrackItemChunk* track = trackAt(row);
            if (track && (track->getIsReverseTrack() || track->getIsEmptyTrack()))
                last = row - 1;
        }
        return;
    }
    for (int row = 0; row < rows; ++row) {
        if (isOrdinary(trackAt(row))) {
            first = row;
            last = rows - 1;
            return;
        }
    }
}

bool QTrackHeaderView::swapMousePressAccept(int y)
{
    if (!d->rowReorder || y < 0)
        return false;
    findValidSection(d->firstValid, d->lastValid);
    const int row = logicalIndexAt(y);
    if (row < 0 || row < d->firstValid || row > d->lastValid)
        return false;
    const int offset = y - sectionViewportPosition(row);
    // Presses within three pixels of a section's bottom, or of its top in reverse mode, are left
    // for resizing.
    if (d->sectionsResize) {
        if (offset >= sectionSize(row) - 3)
            return false;
        if (d->reverse && offset <= 3)
            return false;
    }
    d->dragSource = row;
    d->dragPressY = y;
    d->dragTarget = -1;
    return true;
}

bool QTrackHeaderView::swapMouseMoveAccept(int y)
{
    if (d->dragSource == -1)
        return false;
    d->dragUpward = y <= d->dragPressY;
    int target = logicalIndexAt(y);
    // Outside all sections, the target is the first visible row above the header or the last row
    // below it, then clamped to the valid range.
    if (target < 0)
        target = y < 0 ? logicalIndexAt(0) : count() - 1;
    if (d->dragUpward)
        target = qMax(target, d->firstValid);
    else
        target = qMin(target, d->lastValid);
    if (target != d->dragTarget) {
        if (d->dragTarget != -1)
            updateLogical(d->dragTarget);
        d->dragTarget = target;
        updateLogical(target);
    }
    return true;
}

void QTrackHeaderView::swapMouseReleaseAccept()
{
    if (d->dragTarget != -1)
        updateLogical(d->dragTarget);
    // The state is cleared before the signal is emitted, so handlers see no drag running. The
    // target is -1 if the mouse never moved.
    const int source = d->dragSource;
    const int target = d->dragTarget;
    d->dragSource = -1;
    d->dragTarget = -1;
    d->dragPressY = -1;
    emit emitTrackMovoTo(source, target);
}

// Slots.
void QTrackHeaderView::changeTrackName(QModelIndex index, QString name)
{
    QRNTLUndoManager* undo = d->view ? d->view->undoManager() : nullptr;
    // The track rename is grouped as one undo step around the signal.
    if (undo)
        undo->beginUndoEvents(QStringLiteral("QTrackHeaderView::change trackName"));
    emit emitChangeTrackName(index, name);
    if (undo)
        undo->endUndoEvents();
}

void QTrackHeaderView::barRangeChange(int, int max)
{
    if (!d->resizing || !d->view)
        return;
    // Keeps the distance to the bottom while a resize grows the range. With an old maximum of 500
    // and value 300, a new maximum of 520 gives 320.
    d->view->verticalScrollBar()->setValue(max - d->scrollMaximum + d->scrollValue);
}

void QTrackHeaderView::onBtnTrackType(QModelIndex index)
{
    d->typeMenuRow = index;
    if (!d->typeDelegate)
        return;
    // The menu is rebuilt from the type delegate each time it opens.
    d->typeMenu->clear();
    for (int i = 0; i < d->typeDelegate->count(); ++i) {
        const int id = d->typeDelegate->typeId(i);
        QAction* action = d->typeMenu->addAction(QIcon(d->typeDelegate->typeIcon(id)), d->typeDelegate->typeName(id));
        action->setData(id);
        connect(action, &QAction::triggered, this, &QTrackHeaderView::actTrackType);
    }
    d->typeMenu->popup(QCursor::pos());
}

void QTrackHeaderView::actTrackType()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!d->typeDelegate || !action)
        return;
    const int id = action->data().toInt();
    qDebug() << "actTrackType change" << d->typeDelegate->typeName(id);
    if (d->typeMenuRow.isValid()) {
        if (QTrackItemChunk* track = trackAt(d->typeMenuRow.row())) {
            track->setTrackTypeId(id);
            refreshHeaderRow(d->typeMenuRow.row());
        }
    }
    // The stored row is cleared after each choice.
    d->typeMenuRow = QPersistentModelIndex();
}

// Forwarding.
bool QTrackHeaderView::viewportEvent(QEvent* event)
{
    // Wheel events scroll the track view instead of the header.
    if (event->type() == QEvent::Wheel && d->view)
        return QCoreApplication::sendEvent(d->view->viewport(), event);
    return QHeaderView::viewportEvent(event);
}

void QTrackHeaderView::dragEnterEvent(QDragEnterEvent* event)
{
    // Drag-and-drop events are handed to the track view's header handlers.
    if (d->view)
        d->view->dragEnterHeadViewEvent(event);
}

void QTrackHeaderView::dragMoveEvent(QDragMoveEvent* event)
{
    if (d->view)
        d->view->dragMoveHeadViewEvent(event);
}

void QTrackHeaderView::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (d->view)
        d->view->dragLeaveHeadViewEvent(event);
}

void QTrackHeaderView::dropEvent(QDropEvent* event)
{
    if (d->view)
        d->view->dropHeadViewEvent(event);
}
