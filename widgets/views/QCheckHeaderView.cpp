/*
 * Draws a table header whose sections are painted from skin images once a background image is set;
 * without one, QHeaderView paints as usual. For each section, paintSection runs drawBackground,
 * drawText and drawOrder in that order, then moves the single child check box into the check
 * column's section. The mouse press and release handlers keep the visual index of the pressed
 * section, so drawBackground can show the selected background while the press lasts. Mouse moves
 * switch clicking on or off for the section under the cursor, according to the sort-disabled list.
 * A click on the check box becomes the checkChange signal, and OnStateChanged sets the box from a
 * number.
 */
#include "widgets/views/QCheckHeaderView.h"

#include "widgets/controls/QRNCheckBox.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {
constexpr int kTextInset = 10;

// Replaces an owned pixmap with the file's picture; a missing file leaves it unset.
void loadInto(QPixmap*& slot, const QString& path)
{
    delete slot;
    slot = nullptr;
    // A file that exists but holds no readable picture still gives a pixmap, only a null one,
    // which hasWidth then rejects.
    if (QFile::exists(path))
        slot = new QPixmap(path);
}

// Also false for a null pointer, so callers can test a slot straight after loadInto.
bool hasWidth(const QPixmap* pixmap) { return pixmap && pixmap->width() > 0; }
}

// Owns the five pixmaps and frees them in its destructor; the check box is not freed here but in
// the header's destructor.
struct QCheckHeaderView::Private
{
    QPixmap* m_pBackground = nullptr;
    QPixmap* m_pSlip = nullptr;
    QPixmap* m_pSelBackground = nullptr;
    QPixmap* m_pOrderUp = nullptr;
    QPixmap* m_pOrderDown = nullptr;
    QColor m_clrText{0, 0, 0};
    QRNCheckBox* m_pCheckBox = nullptr;
    // Check box offset from the section's left edge; a y of -1 means centred vertically.
    int m_nCheckX = 5;
    int m_nCheckY = -1;
    int m_nCheckColumn = 0;
    // A visual index, not a logical one, or -1 when no section is pressed.
    int m_nPressSection = -1;
    // Logical columns whose sections are made unclickable while the cursor is over them.
    QList<int> m_listSortDisable;
    // Gap in pixels between the sort arrow and the section's right edge.
    int m_nOrderRightWidth = 3;

    ~Private()
    {
        delete m_pBackground;
        delete m_pSlip;
        delete m_pSelBackground;
        delete m_pOrderUp;
        delete m_pOrderDown;
    }
};

QCheckHeaderView::QCheckHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
    , d(new Private)
{
    setStretchLastSection(true);
    InitControls();
}

QCheckHeaderView::~QCheckHeaderView()
{
    // The check box is a child of this header and is deleted here, before the private data it is
    // reached through.
    delete d->m_pCheckBox;
    delete d;
}

void QCheckHeaderView::InitControls()
{
    // Created as a child widget of the header; paintSection gives it its position.
    d->m_pCheckBox = new QRNCheckBox(this);
    d->m_pCheckBox->show();
    connect(d->m_pCheckBox, &QAbstractButton::clicked, this, &QCheckHeaderView::OnClickCheckBox);
}

QRNCheckBox* QCheckHeaderView::checkBox() const { return d->m_pCheckBox; }
void QCheckHeaderView::setCheckState(Qt::CheckState state) { d->m_pCheckBox->setCheckState(state); }
Qt::CheckState QCheckHeaderView::getCheckState() const { return d->m_pCheckBox->checkState(); }

void QCheckHeaderView::setCheckPos(int x, int y)
{
    d->m_nCheckX = x;
    d->m_nCheckY = y;
}

void QCheckHeaderView::setCheckVisable(bool visible) { d->m_pCheckBox->setVisible(visible); }
// isHidden reports the box's own hidden flag, so this can be true while the header itself is
// hidden.
bool QCheckHeaderView::getCheckVisable() const { return !d->m_pCheckBox->isHidden(); }
void QCheckHeaderView::setCheckboxEnable(bool enable) { d->m_pCheckBox->setEnabled(enable); }
bool QCheckHeaderView::checkboxEnable() const { return d->m_pCheckBox->isEnabled(); }
void QCheckHeaderView::setTristate(bool tristate) { d->m_pCheckBox->setTristate(tristate); }
bool QCheckHeaderView::isTristate() const { return d->m_pCheckBox->isTristate(); }

void QCheckHeaderView::setCheckImage(const QString& checked, const QString& unchecked, const QString& partial)
{
    d->m_pCheckBox->setCheckImage(checked, unchecked, partial, false);
}

void QCheckHeaderView::setCheckInColumn(int column)
{
    d->m_nCheckColumn = column;
    // Only the new column is repainted; the box moves there the next time that section is painted.
    updateSection(column);
}

bool QCheckHeaderView::sortEnable(int column) const { return !d->m_listSortDisable.contains(column); }

void QCheckHeaderView::setSortEnable(int column, bool enable)
{
    // Enabling removes every copy of the column; disabling adds it only once, so the list holds no
    // duplicates.
    if (enable)
        d->m_listSortDisable.removeAll(column);
    else if (!d->m_listSortDisable.contains(column))
        d->m_listSortDisable.append(column);
}

bool QCheckHeaderView::setBackgroundImage(const QString& path)
{
    loadInto(d->m_pBackground, path);
    if (!hasWidth(d->m_pBackground))
        return false;
    // Only a usable image fixes the header's height, to the image's height.
    setFixedHeight(d->m_pBackground->height());
    return true;
}

bool QCheckHeaderView::setSlipImage(const QString& path)
{
    loadInto(d->m_pSlip, path);
    return hasWidth(d->m_pSlip);
}

bool QCheckHeaderView::setSelBackgroundImage(const QString& path)
{
    loadInto(d->m_pSelBackground, path);
    return hasWidth(d->m_pSelBackground);
}

// Takes only the up arrow; the down arrow is that picture mirrored top to bottom.
bool QCheckHeaderView::setOrderFlagsImage(const QString& path)
{
    loadInto(d->m_pOrderUp, path);
    delete d->m_pOrderDown;
    d->m_pOrderDown = nullptr;
    if (!d->m_pOrderUp)
        return false;
    d->m_pOrderDown = new QPixmap(QPixmap::fromImage(d->m_pOrderUp->toImage().mirrored(false, true)));
    // Both arrows are treated as 2x pictures, which is why drawOrder halves their size.
    d->m_pOrderUp->setDevicePixelRatio(2);
    d->m_pOrderDown->setDevicePixelRatio(2);
    return hasWidth(d->m_pOrderDown);
}

void QCheckHeaderView::setTextColor(const QColor& color) { d->m_clrText = color; }
QColor QCheckHeaderView::getTextColor() const { return d->m_clrText; }
QPixmap QCheckHeaderView::getOrderFlagsUpImg() const { return d->m_pOrderUp ? *d->m_pOrderUp : QPixmap(); }
QPixmap QCheckHeaderView::getOrderFlagsDownImg() const { return d->m_pOrderDown ? *d->m_pOrderDown : QPixmap(); }
void QCheckHeaderView::setOrderRightWidth(int width) { d->m_nOrderRightWidth = width; }

void QCheckHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // With no background image the check box is never moved by this header.
    if (!d->m_pBackground) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    drawBackground(painter, rect, logicalIndex);
    drawText(painter, rect, logicalIndex);
    drawOrder(painter, rect, logicalIndex);
    if (logicalIndex == d->m_nCheckColumn) {
        QRNCheckBox* box = d->m_pCheckBox;
        // Example: a section 30 high and a box 16 high give y = (30 - 16) / 2 = 7.
        const int y = d->m_nCheckY == -1 ? (rect.height() - box->height()) / 2 : d->m_nCheckY;
        box->move(rect.left() + d->m_nCheckX, y);
    }
}

void QCheckHeaderView::drawBackground(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The press is stored as a visual index, so the logical index is converted before comparing;
    // without a selected image no press is shown.
    const bool pressed = d->m_pSelBackground && d->m_nPressSection >= 0
        && visualIndex(logicalIndex) == d->m_nPressSection;
    const QPixmap* background = pressed ? d->m_pSelBackground : d->m_pBackground;
    if (background)
        painter->drawPixmap(rect, *background);
    if (d->m_pSlip) {
        // The slip is sized in device-independent pixels: an 8x20 picture at ratio 2 covers 4x10,
        // sitting in the last 4 columns of the section.
        const QSize size = d->m_pSlip->size() / d->m_pSlip->devicePixelRatio();
        painter->drawPixmap(QRect(rect.right() - size.width() + 1, rect.top() + (rect.height() - size.height()) / 2,
                                  size.width(), size.height()),
                            *d->m_pSlip);
    }
}

void QCheckHeaderView::drawText(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!model())
        return;
    // Header text is always read for the horizontal orientation.
    const QString text = model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
    int left = kTextInset;
    // Example: a box at x 5 and 16 wide starts the text at 5 + 16 + 10 = 31.
    if (logicalIndex == d->m_nCheckColumn && !d->m_pCheckBox->isHidden())
        left = d->m_nCheckX + d->m_pCheckBox->width() + kTextInset;
    painter->save();
    painter->setFont(font());
    painter->setPen(d->m_clrText);
    painter->drawText(rect.adjusted(left, 0, -kTextInset, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

void QCheckHeaderView::drawOrder(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!isSortIndicatorShown() || sortIndicatorSection() != logicalIndex || !d->m_pOrderUp || !d->m_pOrderDown)
        return;
    const QPixmap& arrow = sortIndicatorOrder() == Qt::DescendingOrder ? *d->m_pOrderDown : *d->m_pOrderUp;
    // Halved for the 2x picture: a 14x10 arrow is drawn 8x5 (w + 1 wide), ending 3 pixels short of
    // the section's right edge by default.
    const int w = arrow.width() / 2;
    const int h = arrow.height() / 2;
    painter->drawPixmap(QRect(rect.right() - d->m_nOrderRightWidth - w, rect.top() + (rect.height() - h) / 2, w + 1, h),
                        arrow);
}

void QCheckHeaderView::mousePressEvent(QMouseEvent* event)
{
    if (d->m_pSelBackground) {
        // Stores the visual index under the cursor along the header's axis and repaints that
        // section as pressed.
        d->m_nPressSection = visualIndexAt(orientation() == Qt::Horizontal ? event->pos().x() : event->pos().y());
        updateSection(logicalIndex(d->m_nPressSection));
    }
    QHeaderView::mousePressEvent(event);
}

void QCheckHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    const int old = d->m_nPressSection;
    // Cleared before the repaint, so drawBackground draws the normal background again.
    d->m_nPressSection = -1;
    if (old >= 0)
        updateSection(logicalIndex(old));
    QHeaderView::mouseReleaseEvent(event);
}

void QCheckHeaderView::mouseMoveEvent(QMouseEvent* event)
{
    const int section = logicalIndexAt(event->pos());
    // Clickability applies to the whole header, so it is reset on every move; a press over a
    // disabled column then neither sorts nor selects.
    setSectionsClickable(!d->m_listSortDisable.contains(section));
    QHeaderView::mouseMoveEvent(event);
}

void QCheckHeaderView::OnClickCheckBox()
{
    QRNCheckBox* box = d->m_pCheckBox;
    // A click that leaves the box partially checked is turned into checked, so checkChange only
    // reports checked or unchecked.
    if (box->checkState() == Qt::PartiallyChecked) {
        box->setCheckState(Qt::Checked);
        box->update();
    }
    emit checkChange(box->isChecked());
}

void QCheckHeaderView::OnStateChanged(int state)
{
    QRNCheckBox* box = d->m_pCheckBox;
    // The numbers match Qt::CheckState; 1 on a box without tristate becomes unchecked, and any
    // other number only repaints. Setting the state this way does not emit clicked, so checkChange
    // is not sent.
    if (state == 0)
        box->setCheckState(Qt::Unchecked);
    else if (state == 1)
        box->setCheckState(box->isTristate() ? Qt::PartiallyChecked : Qt::Unchecked);
    else if (state == 2)
        box->setCheckState(Qt::Checked);
    box->update();
}
