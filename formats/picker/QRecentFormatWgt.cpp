/*
 * Shows the recent-preset node's children as rows, sorted by column 0 in descending order. When a
 * node arrives, entries without a source chunk are removed from it for good, and the rest get
 * their row controls. Delete goes through the manager's recent list. Both paths detach the rows
 * before changing the child list and attach them again afterwards.
 */
#include "formats/picker/QRecentFormatWgt.h"

#include "formats/manager/QRNFormatManager.h"
#include "formats/picker/QFEBaseIconDelegate.h"
#include "formats/picker/QFEBaseSortModel.h"
#include "formats/picker/QFERecentModel.h"
#include "formats/picker/QFETableView.h"
#include "formats/records/QFEFormatChunk.h"
#include "formats/user/QRecentFormatList.h"
#include "foundation/paths/QRNProjectPath.h"
#include "widgets/views/QDelegateControl.h"
#include "widgets/views/QRNStyleButton.h"

using namespace MEDIA_FORMAT;

QRecentFormatWgt::QRecentFormatWgt(QWidget* parent) : QBaseFormatView(parent)
{
    Init();
    setBackgrounColor(Qt::transparent);
    m_btnDelete->setButtonImage(QRNProjectPath::getResourcePath(QString()) + "/image/format/btn_recent_delete.png",
                                QString(), false);
    m_sortModel->sort(0, Qt::DescendingOrder);
}

void QRecentFormatWgt::InitSourceModel()
{
    m_sourceModel = new QFERecentModel();
    m_sourceModel->setParent(this);
}

void QRecentFormatWgt::InitOptionDelegate()
{
    m_optionControl = new QDelegateControl(4);
    m_optionControl->addButton(m_btnDelete);
    m_delegate->addButtonWidget(m_optionControl);
}

void QRecentFormatWgt::resetControlLocation()
{
    QBaseFormatView::resetControlLocation();
    if (!m_tableView)
        return;
    // The icon column and 70 pixels are set aside, and the rest is split evenly over columns 1 to
    // 3: a width of 600 with a 40-pixel icon column gives (600-70-40)/3 = 163 each.
    const int column = (width() - 70 - m_styleUi.iconColumnWidth) / 3;
    for (int i = 1; i <= 3; ++i)
        m_tableView->setColumnWidth(i, column);
}

void QRecentFormatWgt::parentNodeChange(QFEBaseChunk* node)
{
    m_parentNode = node;
    if (!node) {
        setRows(nullptr);
        return;
    }
    setRows(nullptr);
    // An entry whose preset is gone can never be chosen again: it leaves the recent list for good.
    for (int i = node->GetChildCount() - 1; i >= 0; --i) {
        auto* entry = dynamic_cast<QFEFormatChunk*>(node->GetChildByIndex(i));
        if (entry && entry->sourceChunk)
            InitChunkCtrl(entry);
        else
            node->RemoveChild(node->GetChildByIndex(i), true);
    }
    setRows(&node->childNodes());
}

void QRecentFormatWgt::OnDeleteListItem(const QModelIndex& index)
{
    QFEBaseChunk* entry = rowAt(index);
    setRows(nullptr);
    if (m_formatManager && m_formatManager->RecentList())
        m_formatManager->RecentList()->deleteFormat(entry);
    // Without a parent node the view stays empty.
    if (m_parentNode)
        setRows(&m_parentNode->childNodes());
}

void QRecentFormatWgt::retranslateUi()
{
    QBaseFormatView::retranslateUi();
}
