/*
 * The category column of the format picker. It collects the catalogue's visible,
 * platform-supported top-level nodes sorted by sortId, puts the recent presets' root first and the
 * custom presets' root last, and shows them in a list view over a sort proxy and a model member.
 * Clicks and setListLocation emit emitCategoryChange with the node. Each item's width is the
 * larger of the set width and the widest name plus margins; its height is the list height less the
 * vertical margins.
 */
#include "formats/picker/QCategoryWgt.h"

#include "formats/manager/QRNFormatManager.h"
#include "formats/picker/QCategoryDelegate.h"
#include "formats/records/QFEBaseChunk.h"
#include "formats/user/QFECostomFormatList.h"
#include "formats/user/QRecentFormatList.h"
#include "widgets/views/QRNBaseSortModel.h"
#include "widgets/views/QRNListView.h"

#include <QFontMetricsF>
#include <QtMath>
#include <algorithm>

// Orders by ascending sortId and returns false when either node is null; std::sort does not keep
// the order of equal ids.
bool compareCategory(QFEBaseChunk* first, QFEBaseChunk* second)
{
    if (!first || !second)
        return false;
    return first->sortId() < second->sortId();
}

QCategoryWgt::QCategoryWgt(QWidget* parent, QRNFormatManager* manager) : QRNWidget(parent), m_formatManager(manager)
{
    // InitDatas must come before InitListView, which copies m_rows into the model's list.
    InitDatas();
    InitListView();
    InitCtrl();
    setBackgrounColor(Qt::transparent);
}

QCategoryWgt::~QCategoryWgt()
{
    // The view must let go of the rows before the model member goes.
    if (m_listView)
        m_listView->setModel(nullptr);
}

void QCategoryWgt::Init()
{
    InitDatas();
    InitListView();
    InitCtrl();
}

void QCategoryWgt::InitCtrl()
{
    // UniqueConnection keeps a repeated InitCtrl from connecting the same view twice.
    connect(m_listView, &QListView::clicked, this, &QCategoryWgt::OnSelectItem, Qt::UniqueConnection);
}

void QCategoryWgt::InitDatas()
{
    // The rows are rebuilt from scratch on each call; without a manager the list stays empty.
    m_rows.clear();
    if (!m_formatManager)
        return;
    QFEBaseChunk* root = m_formatManager->getRootNode();
    QFEBaseChunk* custom = m_formatManager->CostomList() ? m_formatManager->CostomList()->rootChunk() : nullptr;
    QFEBaseChunk* recent = m_formatManager->RecentList() ? m_formatManager->RecentList()->rootChunk() : nullptr;
    if (root) {
        for (QFEBaseChunk* child : root->childNodes()) {
            if (child && child->getShow() && child->isSupportPlatform())
                m_rows.append(child);
        }
    }
    // Only the catalogue categories are sorted; the two user roots are added afterwards, so the
    // sort cannot move them. For example, ids 3 and 1 with both user lists give recent, 1, 3,
    // custom.
    std::sort(m_rows.begin(), m_rows.end(), compareCategory);
    if (recent)
        m_rows.prepend(recent);
    if (custom)
        m_rows.append(custom);
}

void QCategoryWgt::InitListView()
{
    m_listView = new QRNListView(this);
    m_sortModel = new QRNBaseSortModel(m_listView);
    m_sortModel->setSourceModel(&m_sourceModel);
    m_listView->setModel(m_sortModel);
    m_listView->setSourceModel(&m_sourceModel);
    m_listView->setSortModel(m_sortModel);
    m_listView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_delegate = new QCategoryDelegate(m_listView);
    // The model keeps a pointer to m_modelRows, a copy in the model's pointer type, so that member
    // must outlive the model's use of it.
    m_modelRows.assign(m_rows.begin(), m_rows.end());
    m_sourceModel.setDatas(&m_modelRows);
    m_listView->setItemDelegate(m_delegate);
    m_listView->setStyleDelegate(m_delegate);
    m_listView->setLayoutMode(QListView::Batched);
    m_listView->setResizeMode(QListView::Adjust);
    m_delegate->setAlignment(Qt::AlignCenter);
}

void QCategoryWgt::setStyleUi(const QFEListStyleUi& styleUi)
{
    // The record is kept for its margins, which resetControlLocation reads.
    m_styleUi = styleUi;
    m_listView->setStyleSheet(QStringLiteral("QListView { background-color: %1; }").arg(styleUi.listBgColor.name()));
    m_delegate->setSelectedBackgroundColor(styleUi.selectedBgColor);
    m_delegate->setSelectedTextColor(styleUi.selectedTextColor);
    m_delegate->setSelectBottomLineColor(styleUi.selectBottomLineColor);
    m_listView->setFont(styleUi.listFont);
    m_sortModel->setHoverBgColor(styleUi.hoverBgColor, styleUi.hoverTextColor);
    m_sortModel->setItemBgColor(styleUi.evenRowBgColor, styleUi.oddRowBgColor);
    m_sortModel->setItemTextColor(styleUi.oddRowTextColor, styleUi.evenRowTextColor);
    m_listView->setFont(styleUi.listFont);
}

void QCategoryWgt::resetControlLocation()
{
    if (!m_listView)
        return;
    const QMargins& m = m_styleUi.listMargins;
    m_listView->setGeometry(m.left(), m.top(), width() - m.left() - m.right(), height() - m.top() - m.bottom());
    // Example: margins 4, 4, 4, 6, a list height of 40, an item width of 80 and names needing 96
    // pixels give items of 96×30.
    const QSize item(qMax(m_itemWidth, widthForTexts()), m_listHeight - m.top() - m.bottom());
    m_sourceModel.setItemSize(item);
    m_listView->setGridSize(item);
}

void QCategoryWgt::setItemWidth(int width)
{
    m_itemWidth = width;
    resetControlLocation();
}

int QCategoryWgt::widthForTexts() const
{
    if (!m_delegate)
        return 0;
    const QMargins margins = m_delegate->drawTextMargins();
    // The selection line stops 8 pixels short of either end.
    const int room = margins.left() + margins.right() + 2 * 8;
    const QFontMetricsF metrics(m_delegate->getFont());
    qreal widest = 0;
    for (QFEBaseChunk* row : m_rows)
        if (row)
            widest = qMax(widest, metrics.horizontalAdvance(row->showName()));
    // Example: text margins of 6 and 6 and a widest name of 70.3 pixels give 71 + 12 + 16 = 99;
    // with no names the result is 0, so the set item width wins.
    return widest > 0 ? qCeil(widest) + room : 0;
}

QFEBaseChunk* QCategoryWgt::nodeAt(const QModelIndex& proxyIndex) const
{
    // List indexes are proxy indexes, so they are mapped to the source model before the node is
    // looked up.
    const QModelIndex source = m_sortModel->mapToSource(proxyIndex);
    return dynamic_cast<QFEBaseChunk*>(QBaseDetailsModel::chunkFromIndex(source));
}

bool QCategoryWgt::setListLocation(const QString& name)
{
    // Searches in display order and selects the first exact Name match; no match returns false and
    // changes nothing.
    for (int row = 0; row < m_sortModel->rowCount(); ++row) {
        const QModelIndex index = m_sortModel->index(row, 0);
        QFEBaseChunk* node = nodeAt(index);
        if (node && node->Name() == name) {
            m_listView->setCurrentIndex(index);
            emit emitCategoryChange(node);
            return true;
        }
    }
    return false;
}

void QCategoryWgt::OnSelectItem(const QModelIndex& index)
{
    // An invalid index, or a row that is not a QFEBaseChunk, emits nothing.
    if (!index.isValid())
        return;
    if (QFEBaseChunk* node = nodeAt(index))
        emit emitCategoryChange(node);
}
