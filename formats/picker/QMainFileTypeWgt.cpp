/*
 * Lists the media types of the chosen category and filters them through a search edit.
 * parentNodeChange keeps only the children that have encoders, are shown and support the platform,
 * and tells the next panes through emitCurNodeChange. A click on a row or a change of the search
 * text sends the chosen media type the same way. The search edit sits above the table, and its
 * geometry comes from m_editMargins.
 */
#include "formats/picker/QMainFileTypeWgt.h"

#include "formats/picker/QFEBaseIconDelegate.h"
#include "formats/picker/QFEBaseSortModel.h"
#include "formats/picker/QFETableView.h"
#include "formats/picker/QMainFileTypeModel.h"
#include "formats/records/QFEBaseChunk.h"
#include "foundation/paths/QRNProjectPath.h"
#include "widgets/controls/QRNLineEdit.h"
#include "widgets/windows/QRNInitStyleManager.h"

#include <QScrollBar>

QMainFileTypeWgt::QMainFileTypeWgt(QWidget* parent) : QBaseFormatView(parent)
{
    InitPane();
    setBackgrounColor(Qt::transparent);
}

void QMainFileTypeWgt::InitPane()
{
    Init();
    // This runs after Init, which has to have created the table view and the delegate.
    m_tableView->setColumnWidth(0, m_styleUi.iconColumnWidth);
    m_delegate->setDefIconPath(QRNProjectPath::getResourcePath(QString()) + "/image/icon/def_type_icon.png");
    m_tableView->SetToolTip(false);
    m_editSearch = new QRNLineEdit(this);
    QRNInitStyleManager::InitStyle(m_editSearch, RN_UI::CS_LineEdit, "RNLINEEIDT_SEARCH",
                                   "QMainFileTypeWgt::m_editSearch");
    QRNInitStyleManager::InitStyle(m_tableView->verticalScrollBar(), RN_UI::CS_ScrollBar, "LEFT_V_BAR",
                                   "QMainFileTypeWgt::verticalScrollBar");
    retranslateUi();
    // Each change of the search text filters the list again.
    connect(m_editSearch, &QLineEdit::textChanged, this, &QMainFileTypeWgt::OnSearch);
}

void QMainFileTypeWgt::InitSourceModel()
{
    m_sourceModel = new QMainFileTypeModel();
    m_sourceModel->setParent(this);
}

QList<QFEBaseChunk*> QMainFileTypeWgt::listedChildren(QFEBaseChunk* category)
{
    QList<QFEBaseChunk*> listed;
    if (!category)
        return listed;
    for (QFEBaseChunk* child : category->childNodes()) {
        // A child is listed only if it has at least one child of its own, is shown, and supports
        // the platform.
        if (child && child->GetChildCount() > 0 && child->getShow() && child->isSupportPlatform())
            listed.append(child);
    }
    return listed;
}

void QMainFileTypeWgt::parentNodeChange(QFEBaseChunk* node)
{
    m_showNodes = listedChildren(node);
    // The custom presets' media types are listed, but the current category stays and nobody is told.
    if (node && node->Name() == QLatin1String("Custom")) {
        setRows(&m_showNodes);
        return;
    }
    m_parentNode = node;
    // A null category clears the rows but keeps the rows list.
    setRows(node ? &m_showNodes : nullptr);
    // Sending null tells the connected panes that no media type is chosen.
    emit emitCurNodeChange(nullptr);
}

void QMainFileTypeWgt::OnClickListItem(const QModelIndex& index)
{
    if (QFEBaseChunk* row = rowAt(index))
        emit emitCurNodeChange(row);
}

void QMainFileTypeWgt::OnSearch(const QString& text)
{
    // The filter matches the search text as a fixed string, ignoring case. Column 0's encoder
    // names let a search find a type by one of its encoders.
    m_sortModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_sortModel->setCustomFilterFixedString(text);
    // The first row left after filtering becomes current and is reported to the next panes.
    m_tableView->selectRow(0);
    emit emitCurNodeChange(getChunkByTableView(0));
}

void QMainFileTypeWgt::resetControlLocation()
{
    QBaseFormatView::resetControlLocation();
    if (m_editSearch) {
        const QMargins& e = m_editMargins;
        // The bottom margin is used as the edit's bottom y, not as a gap. With the default margins
        // {8, 12, 16, 34} the edit spans y 12 to 34, a height of 22, and is width() - 24 wide.
        m_editSearch->setGeometry(e.left(), e.top(), width() - e.left() - e.right(), e.bottom() - e.top());
    }
    QBaseFormatView::resetControlLocation();
}

void QMainFileTypeWgt::retranslateUi()
{
    QBaseFormatView::retranslateUi();
    if (m_editSearch)
        m_editSearch->setPlaceholderText(tr("Search"));
}
