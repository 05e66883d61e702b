/*
 * A base for the picker's list panes. Init builds a table view over a sort proxy, over a source
 * model that the subclass supplies in InitSourceModel, plus an icon delegate, a scroll bar and two
 * hover buttons for delete and edit. parentNodeChange gives the pane a node whose children become
 * the rows; a click on a row emits emitSelectFormat, and setListLocation selects a row by name and
 * emits emitCurNodeChange. setListStyleUi pushes a look record into the view, delegate and proxy,
 * and resetControlLocation places the table by the record's margins. Init must run before
 * setListStyleUi or the click slot, since those use the view without checks.
 */
#include "formats/picker/QBaseFormatView.h"

#include "formats/picker/QFEBaseIconDelegate.h"
#include "formats/picker/QFEBaseSortModel.h"
#include "formats/picker/QFETableView.h"
#include "formats/records/QFEBaseChunk.h"
#include "foundation/paths/QRNProjectPath.h"
#include "widgets/controls/QRNScrollBar.h"
#include "widgets/views/QBaseDetailsModel.h"
#include "widgets/views/QChunkControl.h"
#include "widgets/views/QDelegateControl.h"
#include "widgets/views/QRNDrawViewRoundedInfo.h"
#include "widgets/views/QRNStyleButton.h"
#include "widgets/windows/QRNInitStyleManager.h"

#include <QHeaderView>

// Nothing is built here: subclasses call Init after construction, because Init calls the virtual
// InitSourceModel, which a base constructor cannot dispatch to the subclass.
QBaseFormatView::QBaseFormatView(QWidget* parent) : QRNWidget(parent), QXBFormatSettingObserver(nullptr)
{
    setBackgrounColor(Qt::transparent);
}

QBaseFormatView::~QBaseFormatView()
{
    // The row buttons have no parent: the delegate only draws them.
    if (m_optionControl)
        m_delegate->removeColumnWidget(m_optionControl->column());
    // The option column is detached from the delegate before the control is deleted; deleting a
    // null pointer does nothing, so these deletes need no checks.
    delete m_optionControl;
    delete m_btnDelete;
    delete m_btnEdit;
}

void QBaseFormatView::Init()
{
    // The view is a child of this pane, the proxy too, and the delegate a child of the view, so Qt
    // deletes all three with the pane.
    m_tableView = new QFETableView(this);
    m_sortModel = new QFEBaseSortModel(this);
    m_delegate = new QFEBaseIconDelegate(m_tableView);
    // When the subclass leaves m_sourceModel null, Init stops here: the view, proxy and delegate
    // exist but are not wired together, and no buttons are made, so the button paths elsewhere are
    // skipped.
    InitSourceModel();
    if (!m_sourceModel)
        return;

    m_sortModel->setSourceModel(m_sourceModel);
    m_tableView->setModel(m_sortModel);
    // Besides the standard model and delegate setters, the view is also handed the proxy, the
    // source model and the delegate through its own setters.
    m_tableView->setSortModel(m_sortModel);
    m_tableView->setSourceModel(m_sourceModel);
    m_tableView->setItemDelegate(m_delegate);
    m_tableView->setStyleDelegate(m_delegate);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setWordWrap(false);
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->hide();
    m_tableView->setShowGrid(false);
    m_tableView->SetToolTip(true);
    // Column widths come from the look record alone, however small. Both before the stretch: the
    // stretched last column never shrinks below the default size it had then, and a pane narrower
    // than its columns scrolls its icons out of sight when a row is clicked.
    m_tableView->horizontalHeader()->setMinimumSectionSize(0);
    m_tableView->horizontalHeader()->setDefaultSectionSize(0);
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_sortModel->setDynamicSortFilter(true);
    // A key column of -1 makes the proxy filter match against every column; dynamic sorting keeps
    // rows in order as the source model changes.
    m_sortModel->setFilterKeyColumn(-1);

    const QString resources = QRNProjectPath::getResourcePath(QString());
    m_delegate->setDefIconPath(resources + "/image/icon/def_subType_icon.png");
    m_delegate->setDrawBottomLine(false);
    // Sorts by column 0 in ascending order; with dynamic sorting on, the order holds for rows set
    // later through setRows.
    m_sortModel->sort(0, Qt::AscendingOrder);

    // Horizontal scrolling is off; the vertical bar, capped at 9 pixels wide, is a child of the
    // view and shows only when the rows overflow.
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* bar = new QRNScrollBar(Qt::Vertical, m_tableView);
    QRNInitStyleManager::InitStyle(bar, RN_UI::CS_ScrollBar, QString(), "QBaseFormatView::bar");
    bar->setMaximumWidth(9);
    m_tableView->setVerticalScrollBar(bar);
    m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // The buttons have no parent and are deleted in the destructor; InitChunkCtrl hands them to
    // each row's control, and their emitClickIndex carries the row's index to the delete and edit
    // slots.
    m_btnDelete = new QRNStyleButton();
    m_btnEdit = new QRNStyleButton();
    m_btnDelete->setButtonImage(resources + "/image/format/btn_costom_delete.png", QString(), false);
    m_btnEdit->setButtonImage(resources + "/image/format/btn_edit.png", QString(), false);
    m_btnDelete->setToolTip(tr("Delete"));
    m_btnEdit->setToolTip(tr("Edit"));

    InitOptionDelegate();
    InitCtrl();
}

void QBaseFormatView::InitCtrl()
{
    if (m_btnDelete)
        connect(m_btnDelete, &QRNStyleButton::emitClickIndex, this, &QBaseFormatView::OnDeleteListItem);
    if (m_btnEdit)
        connect(m_btnEdit, &QRNStyleButton::emitClickIndex, this, &QBaseFormatView::OnEditListItem);
    connect(m_tableView, &QTableView::clicked, this, &QBaseFormatView::OnClickListItem);
}

// Empty in the base; a subclass that sets m_optionControl here gets that control's column removed
// from the delegate in the destructor.
void QBaseFormatView::InitOptionDelegate() {}

void QBaseFormatView::setListStyleUi(const QFEListStyleUi& styleUi)
{
    // The record is kept for resetControlLocation, then spread over the view's style sheet, the
    // delegate's selection and rounded-frame settings, and the proxy's hover, row background and
    // text colors.
    m_styleUi = styleUi;
    m_tableView->setStyleSheet(
        QStringLiteral("QTableView{border:none;background:%1;}").arg(styleUi.tableBgColor.name()));
    m_delegate->setSelectedBackgroundColor(styleUi.selectedBgColor);
    m_delegate->setSelectedTextColor(styleUi.selectedTextColor);
    m_delegate->setListStyleUi(styleUi);
    QRNDrawViewRoundedInfo rounded = m_delegate->getDrawRoundedInfo();
    rounded.radius = styleUi.roundedRadius;
    rounded.color = styleUi.roundedColor;
    rounded.useFrameImage = true;
    m_delegate->setDrawRoundedInfo(rounded);
    m_sortModel->setHoverBgColor(styleUi.hoverBgColor, styleUi.hoverTextColor);
    m_sortModel->setItemBgColor(styleUi.evenRowBgColor, styleUi.oddRowBgColor);
    m_sortModel->setItemTextColor(styleUi.oddRowTextColor, styleUi.evenRowTextColor);
    // The row height is set as the vertical header's default section size.
    m_tableView->verticalHeader()->setDefaultSectionSize(styleUi.itemHeight);
    if (m_sourceModel)
        m_sourceModel->setTextFont(styleUi.listFont);
    // The layout is redone last, so new margins and the icon column width take effect at once.
    resetControlLocation();
}

void QBaseFormatView::setRows(const QList<QFEBaseChunk*>* rows)
{
    if (!m_sourceModel)
        return;
    // The model is detached before m_rows is cleared, so it never points into a vector being
    // rewritten; a null list leaves the pane empty.
    m_sourceModel->setDatas(nullptr);
    m_rows.clear();
    if (!rows)
        return;
    // Copying converts each QFEBaseChunk pointer into the IBaseChunk pointer type that the model's
    // list holds.
    m_rows.assign(rows->begin(), rows->end());
    m_sourceModel->setDatas(&m_rows);
}

void QBaseFormatView::parentNodeChange(QFEBaseChunk* node)
{
    m_parentNode = node;
    setRows(node ? &node->childNodes() : nullptr);
    // A new parent replaces every row, and a null emitCurNodeChange clears the current node, since
    // no row is selected yet.
    emit emitCurNodeChange(nullptr);
}

QFEBaseChunk* QBaseFormatView::rowAt(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid())
        return nullptr;
    // Invalid indexes, and items that are not QFEBaseChunk, give null.
    return dynamic_cast<QFEBaseChunk*>(QBaseDetailsModel::chunkFromIndex(proxyIndex));
}

void QBaseFormatView::OnClickListItem(const QModelIndex& index)
{
    QFEBaseChunk* row = rowAt(index);
    // While the pointer is over a row control, the click is left to that control and no format is
    // selected.
    if (row && !m_tableView->mouseIsInCtrlRect())
        emit emitSelectFormat(row);
}

void QBaseFormatView::OnDeleteListItem(const QModelIndex& index)
{
    QFEBaseChunk* row = rowAt(index);
    if (!row || !m_parentNode)
        return;
    // After the row is removed from the parent node, the list is rebuilt from the remaining
    // children, because m_rows would otherwise still hold the removed row.
    m_parentNode->RemoveChild(row, true);
    setRows(&m_parentNode->childNodes());
}

// Does nothing in the base; subclasses may override it.
void QBaseFormatView::OnEditListItem(const QModelIndex&) {}

// Walks the rows in display order, selects the first one whose Name matches exactly, and emits
// emitCurNodeChange. For example, with rows sorted as AAC, MP3, the name MP3 selects row 1. An
// empty name, or no match, returns false and leaves the selection unchanged.
bool QBaseFormatView::setListLocation(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (int row = 0; row < tableViewRows(); ++row) {
        QFEBaseChunk* node = getChunkByTableView(row);
        if (node && node->Name() == name) {
            m_tableView->selectRow(row);
            emit emitCurNodeChange(node);
            return true;
        }
    }
    return false;
}

int QBaseFormatView::tableViewRows()
{
    // Counts the proxy's rows, so rows hidden by the filter are not counted; the result is 0
    // before Init.
    return m_tableView && m_tableView->model() ? m_tableView->model()->rowCount() : 0;
}

QFEBaseChunk* QBaseFormatView::getChunkByTableView(int row)
{
    // Rows are proxy rows; an out-of-range row, such as row 3 in a pane of 3 rows, gives null.
    if (row < 0 || row >= tableViewRows())
        return nullptr;
    return rowAt(m_tableView->model()->index(row, 0));
}

void QBaseFormatView::InitChunkCtrl(QFEBaseChunk* row)
{
    if (!row)
        return;
    QChunkControl* control = row->getChunkControl();
    // Both shared buttons are added to the row's own control and set visible, enabled and shown
    // only on hover; buttons that were never created are skipped.
    for (QRNStyleButton* button : {m_btnDelete, m_btnEdit}) {
        if (!button)
            continue;
        control->addControl(button, QChunkControl::ButtonControl);
        if (QChunkControl::ControlAttribute* attribute = control->getControlAttribute(button)) {
            attribute->bHide = false;
            attribute->bHoverOnly = true;
            attribute->bEnable = true;
        }
    }
}

void QBaseFormatView::resetControlLocation()
{
    if (!m_tableView)
        return;
    const QMargins& m = m_styleUi.listMargins;
    // For example, a 300×200 pane with margins 4, 38, 4, 4 gets a table at (4,38) that is 292×158.
    m_tableView->setGeometry(m.left(), m.top(), width() - m.left() - m.right(), height() - m.top() - m.bottom());
    // Only column 0 gets a fixed width, iconColumnWidth; the stretched last column takes the
    // remaining width.
    m_tableView->setColumnWidth(0, m_styleUi.iconColumnWidth);
}

void QBaseFormatView::retranslateUi()
{
    // Sets the tooltips from Init again in the current language, then refreshes the model.
    if (m_btnDelete)
        m_btnDelete->setToolTip(tr("Delete"));
    if (m_btnEdit)
        m_btnEdit->setToolTip(tr("Edit"));
    if (m_sourceModel)
        m_sourceModel->refresh();
}
