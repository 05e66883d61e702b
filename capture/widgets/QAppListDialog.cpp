/*
 * Holds the capture targets as row objects it owns in m_rows. It shows them through a source
 * model, a sort model and a table view, which are built only on first show or on the first call to
 * an accessor. addAppItem appends a row when its path exists and is not yet listed, and grows the
 * popup by up to seven rows. Clicks, Remove clicks and the add button become the selection,
 * removal and add signals. m_currentRow tracks the chosen row and decides when emitSelectedChange,
 * emitRemoveSelect and emitCancelSelect fire. Losing activation closes the popup.
 */
#include "capture/widgets/QAppListDialog.h"

#include "analytics/QCaptureGADelegate.h"
#include "capture/widgets/QAppDelegate.h"
#include "capture/widgets/QAppInfoModel.h"
#include "foundation/paths/QRNProjectPath.h"
#include "frame/style/QInitCtrlStyle.h"
#include "media/lists/QXBBaseChunk.h"
#include "media/lists/QXBDelegateInfo.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNScrollBar.h"
#include "widgets/views/QChunkControl.h"
#include "widgets/views/QDelegateControl.h"
#include "widgets/views/QRNBaseSortModel.h"
#include "widgets/views/QRNStyleButton.h"
#include "widgets/views/QRNTableView.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <algorithm>

namespace {

constexpr int kWidth = 183;
constexpr int kEmptyHeight = 85;
constexpr int kRowHeight = 35;
constexpr int kMaxShownRows = 7;
const QColor kListColor(39, 41, 50);
const QColor kHoverColor(72, 74, 86);
const QColor kSelectedColor(58, 60, 70);

QString resource(const char* path)
{
    return QRNProjectPath::getResourcePath(QString()) + QLatin1String(path);
}

} // namespace

QAppListDialog::QAppListDialog(QWidget* parent)
    : QRNStandardDialog(parent)
    , m_rows(new std::vector<IBaseChunk*>)
{
    // With no rows, 85 pixels hold the frame and the add button; each listed row adds 35.
    setFixedSize(kWidth, kEmptyHeight);
    // The dialog watches its own events so that deactivation can close it in eventFilter.
    installEventFilter(this);
    setStretchPolicy(StretchNone);
    setMoveTopHeight(0);
    setStretchWidth(0);
    setTransDlg(true);
    // The panel is rounded: what lies around it must show through, not the window's grey.
    setAttribute(Qt::WA_TranslucentBackground, true);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The window-type bits are swapped for Qt::Window, and every other flag set on the line above
    // is kept.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window | Qt::FramelessWindowHint);
}

// The list, its pictures and its buttons are made when the popup is first shown or looked
// into: the page that owns it is drawn before anyone opens it.
void QAppListDialog::buildView()
{
    // Every later call returns here, so the widgets and connections are made only once.
    if (m_view)
        return;
    setBackgroundImage(resource("/image/MainWgt/applist_bg.png"), true);
    setGridViewInfo({10, 10}, {10, 10}, {58, 58}, {58, 58});

    m_btnAdd = new QRNBaseButton(this);
    m_btnAdd->setButtonImage(resource("/image/ViewControl/btn_add_app.png"), true);

    m_model = new QAppInfoModel(this);
    m_view = new QRNTableView(this);
    m_delegate = new QAppDelegate(m_view);
    m_sortModel = new QRNBaseSortModel(this);
    m_model->setDatas(m_rows);
    m_model->setHeaderList({QString(), QString()});
    m_sortModel->setSourceModel(m_model);
    m_view->setModel(m_sortModel);
    m_view->setSortModel(m_sortModel);
    m_view->setSourceModel(m_model);
    m_view->setStyleDelegate(m_delegate);
    m_view->setItemDelegate(m_delegate);

    // The icon column is 40 pixels wide, and the name column stretches over the rest.
    m_view->setColumnWidth(0, 40);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setStyleSheet(QStringLiteral("QTableView{border:none;background:%1;}").arg(kListColor.name()));
    m_view->horizontalHeader()->hide();
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_view->setShowGrid(false);
    m_view->SetToolTip(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* bar = new QRNScrollBar(m_view);
    bar->setFixedWidth(8);
    QInitCtrlStyle::InitRnScrollBar(bar, kSelectedColor, kListColor, 1);
    m_view->setVerticalScrollBar(bar);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_sortModel->setItemBgColor(kListColor, kListColor);
    m_sortModel->setHoverBgColor(kHoverColor, Qt::white);
    m_sortModel->setItemTextColor(Qt::white, Qt::white);
    m_sortModel->setDynamicSortFilter(false);
    // With -1, a filter would match against every column.
    m_sortModel->setFilterKeyColumn(-1);
    m_sortModel->setSortRole(Qt::DisplayRole);
    // Column 0 has no text, so the rows keep their insertion order.
    m_sortModel->sort(0, Qt::AscendingOrder);

    m_delegate->setSelectedBackgroundColor(kSelectedColor);
    m_delegate->setSelectedTextColor(Qt::white);
    m_delegate->setDrawBottomLine(false);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked);
    QXBDelegateInfo info;
    info.m_coverColumn = 0;
    info.m_nameColumn = -1; // a double click opens no editor
    info.m_defaultCoverPath = resource("/image/MainWgt/def_app_icon.png");
    info.m_normalColor = kListColor;
    info.m_cellColor = kListColor;
    info.m_hoverColor = kHoverColor;
    info.m_lineColor = kListColor;
    info.m_selectedLineColor = kListColor;
    info.m_hoverLineColor = kListColor;
    info.m_failColor = kListColor;
    info.m_bgImagePath.clear();
    info.m_coverMaskPath.clear();
    m_delegate->setRoundDelegateInfo(info);
    m_delegate->setCoverOffset(QPoint(9, 5));

    // Drawn by the delegate in the hovered row, never shown as a widget of its own.
    m_btnRemove = new QRNStyleButton;
    m_btnRemove->setButtonImage(resource("/image/ViewControl/btn_app_remove.png"),
                                resource("/image/ViewControl/btn_app_remove.png"), false);
    m_btnRemove->setPos(QPoint(46, 0));
    m_btnRemove->setTableViewPosEnable(true);
    m_removeGroup = new QDelegateControl(1);
    m_removeGroup->addButton(m_btnRemove);
    m_delegate->addButtonWidget(m_removeGroup);
    // Rows added before the view existed get their Remove control here. Later rows get it in
    // addAppItem.
    for (IBaseChunk* row : *m_rows)
        addRemoveControl(row);

    connect(m_btnAdd, &QRNBaseButton::clicked, this, &QAppListDialog::OnBtnAddFile);
    connect(m_btnRemove, &QRNStyleButton::emitClickIndex, this, &QAppListDialog::OnDeleteListItem);
    connect(m_view, &QRNTableView::clicked, this, &QAppListDialog::OnClickListItem);

    retranslateUi();
    resetControlLocation();
    // A row chosen before the view existed is selected and scrolled to now.
    if (m_currentRow)
        showRow(m_currentRow);
}

void QAppListDialog::addRemoveControl(IBaseChunk* row)
{
    // The Remove button is enabled for every row but drawn only while that row is hovered.
    row->getChunkControl()->addControl(m_btnRemove, QChunkControl::ButtonControl);
    if (auto* attribute = row->getChunkControl()->getControlAttribute(m_btnRemove)) {
        attribute->bHide = false;
        attribute->bHoverOnly = true;
        attribute->bEnable = true;
    }
}

void QAppListDialog::setVisible(bool visible)
{
    if (visible)
        buildView();
    QRNStandardDialog::setVisible(visible);
}

QRNTableView* QAppListDialog::tableView()
{
    buildView();
    return m_view;
}

QRNBaseButton* QAppListDialog::addButton()
{
    buildView();
    return m_btnAdd;
}

QRNStyleButton* QAppListDialog::removeButton()
{
    buildView();
    return m_btnRemove;
}

QAppDelegate* QAppListDialog::delegate()
{
    buildView();
    return m_delegate;
}

QAppListDialog::~QAppListDialog()
{
    // The Remove button and its group are created without a parent, so they are freed here. Each
    // row in the vector is owned by this dialog.
    delete m_removeGroup;
    delete m_btnRemove;
    for (IBaseChunk* row : *m_rows)
        delete row;
    m_rows->clear();
    delete m_view;
    delete m_rows;
}

bool QAppListDialog::addAppItem(const QAppItem& item, bool select)
{
    const int valid = isValidItem(item.appFilePath());
    // -1 means nothing exists at the path. 1 means the row is already listed, and it can only be
    // selected.
    if (valid < 0)
        return false;
    if (valid == 0) {
        auto* row = new QXBBaseChunk(false);
        row->setLocation(item.appFilePath().toStdString());
        row->SetTitle(item.appName().toStdString());
        // A target without an icon gets an empty cover image rather than a failed load.
        row->setCoverImage(item.iconPath().isEmpty() ? new QImage : new QImage(item.iconPath()));
        row->setImage(item.iconPath().toStdString());
        row->setHash(item.appId().toStdString());
        // The default-app flag is kept in the row's enable field, and getAppItem reads it back
        // from there.
        row->setEnable(item.isDefalutApp());
        row->setThumbnailImage(item.iconPath().toStdString());
        if (m_btnRemove)
            addRemoveControl(row);
        m_rows->push_back(row);
        resizeToRows();
        resetControlLocation();
        emit emitAppListEmpty(false);
        // Before buildView there is no model; it sees this row once it is handed m_rows.
        if (m_model)
            m_model->insertRefeshLastRow();
    }
    // This also runs for an already listed path, so adding a known target selects it.
    if (select)
        setListLocation(item.appFilePath());
    return true;
}

void QAppListDialog::addAppItem(const QVector<QAppItem>& items)
{
    for (const QAppItem& item : items)
        addAppItem(item, false);
}

void QAppListDialog::getAppItem(QVector<QAppItem>& items) const
{
    // Entries are appended; whatever the vector already held is kept.
    for (IBaseChunk* row : *m_rows)
        items.append(getAppItem(row));
}

QAppItem QAppListDialog::getAppItem(IBaseChunk* row)
{
    QAppItem item;
    if (!row)
        return item;
    item.setAppFilePath(QString::fromStdString(row->getLocation()));
    item.setAppName(QString::fromStdString(row->GetTitle()));
    item.setIconPath(QString::fromStdString(row->GetImage()));
    item.setAppId(QString::fromStdString(row->getHash()));
    item.setIsDefalutApp(row->getEnable());
    return item;
}

int QAppListDialog::isValidItem(const QString& path) const
{
    // Listed paths are compared as exact strings, so two spellings of one file count as different.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return -1;
    const std::string location = path.toStdString();
    const bool listed = std::any_of(m_rows->begin(), m_rows->end(),
                                    [&](IBaseChunk* row) { return row->getLocation() == location; });
    return listed ? 1 : 0;
}

bool QAppListDialog::setListLocation(const QString& path)
{
    if (path.isEmpty())
        return false;
    const std::string location = path.toStdString();
    IBaseChunk* found = nullptr;
    // Searching the sort model makes the first match the one that comes first in view order.
    if (m_sortModel) {
        for (int i = 0; i < m_sortModel->rowCount() && !found; ++i) {
            IBaseChunk* row = rowOf(m_sortModel->index(i, 0));
            if (row && row->getLocation() == location)
                found = row;
        }
    } else {
        // Before the view exists the rows' view order is their insertion order.
        const auto it = std::find_if(m_rows->begin(), m_rows->end(),
                                     [&](IBaseChunk* row) { return row->getLocation() == location; });
        if (it != m_rows->end())
            found = *it;
    }
    if (!found)
        return false;
    showRow(found);
    // Choosing the row that is already current only scrolls to it and emits nothing.
    if (found != m_currentRow) {
        m_currentRow = found;
        emit emitSelectedChange(getAppItem(found));
    }
    return true;
}

void QAppListDialog::showRow(IBaseChunk* row)
{
    if (!m_sortModel)
        return;
    for (int i = 0; i < m_sortModel->rowCount(); ++i) {
        const QModelIndex index = m_sortModel->index(i, 0);
        if (rowOf(index) == row) {
            m_view->selectRow(i);
            m_view->scrollTo(index);
            return;
        }
    }
}

IBaseChunk* QAppListDialog::rowOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    // Indexes from the view belong to the sort model and are mapped back to the source, whose
    // internal pointer is the row. Source indexes are used as they are.
    const QModelIndex source = index.model() == m_sortModel ? m_sortModel->mapToSource(index) : index;
    return static_cast<IBaseChunk*>(source.internalPointer());
}

void QAppListDialog::OnClickListItem(const QModelIndex& index)
{
    IBaseChunk* row = rowOf(index);
    if (!row)
        return;
    // A click on the Remove button belongs to the button.
    if (m_view && m_view->mouseIsInCtrlRect())
        return;
    if (row != m_currentRow) {
        m_currentRow = row;
        emit emitSelectedChange(getAppItem(row));
    }
    // The popup closes even when the click picks the row that is already current.
    accept();
}

void QAppListDialog::OnDeleteListItem(const QModelIndex& index)
{
    IBaseChunk* row = rowOf(index);
    if (!row)
        return;
    // The row leaves the vector before it is deleted, and the model is refreshed after, so the
    // list never holds a freed row.
    m_rows->erase(std::remove(m_rows->begin(), m_rows->end(), row), m_rows->end());
    if (row == m_currentRow) {
        // Removing the chosen row clears the choice and tells listeners through emitRemoveSelect.
        m_currentRow = nullptr;
        emit emitRemoveSelect();
    }
    delete row;
    resizeToRows();
    resetControlLocation();
    emit emitAppListEmpty(m_rows->empty());
    if (m_model)
        m_model->refresh();
}

void QAppListDialog::closeEvent(QCloseEvent* event)
{
    // Closing with nothing chosen emits a cancel, including when losing activation closes the
    // popup.
    if (!m_currentRow)
        emit emitCancelSelect();
    QRNStandardDialog::closeEvent(event);
}

bool QAppListDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::WindowDeactivate) {
        // Returning true stops further handling of the deactivation after the popup is closed.
        emit emitHidePopup();
        close();
        return true;
    }
    return QRNStandardDialog::eventFilter(watched, event);
}

void QAppListDialog::appCountChange()
{
    // This is for row changes made outside this dialog; the popup size and the empty state are
    // brought up to date.
    resizeToRows();
    resetControlLocation();
    emit emitAppListEmpty(m_rows->empty());
}

void QAppListDialog::OnBtnAddFile()
{
    emit emitOnBtnAddFile();
    QCaptureGADelegate::sendClickAppListAdd();
}

void QAppListDialog::retranslateUi()
{
    QRNStandardDialog::retranslateUi();
    if (m_btnAdd)
        m_btnAdd->setToolTip(tr("Add a app"));
    if (m_btnRemove)
        m_btnRemove->setToolTip(tr("Remove"));
}

void QAppListDialog::resizeToRows()
{
    // Height is capped at seven rows; the rest scroll. Ten rows give 85 + 35 * 7 = 330 pixels.
    const int rows = std::min(int(m_rows->size()), kMaxShownRows);
    setFixedSize(kWidth, kEmptyHeight + kRowHeight * rows);
}

void QAppListDialog::resetControlLocation()
{
    QRNStandardDialog::resetControlLocation();
    if (!m_view || !m_btnAdd)
        return;
    // The corners are inclusive points, hence the -1. At a width of 183, the view spans x 9 to
    // 173, leaving 49 pixels below it for the add button.
    m_view->setGeometry(QRect(QPoint(9, 19), QPoint(width() - 1 - 9, height() - 1 - 49)));
    // The add button is centred horizontally, with its middle 28 pixels above the bottom edge.
    m_btnAdd->move(width() / 2 - m_btnAdd->width() / 2, height() - 1 - 28 - m_btnAdd->height() / 2);
}
