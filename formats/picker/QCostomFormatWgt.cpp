/*
 * Lists the custom presets of one media type and lets the user edit or delete them.
 * parentNodeChange takes a media type node, gives each of its presets the type's sub icon and the
 * row controls, and hands the type's own children list to the view. Edit and Delete work on the
 * preset behind a row index. Edit writes the dialog's values back into that preset and reports it
 * through emitSelectFormat. Delete removes the preset from the recent and custom lists once the
 * user confirms, unless it is the current format. Both raise m_isClickDlg while their dialog runs
 * and lower it afterwards.
 */
#include "formats/picker/QCostomFormatWgt.h"

#include "formats/editor/QFormatSetDialog.h"
#include "formats/editor/QFormatSetWidget.h"
#include "formats/manager/QRNFormatManager.h"
#include "formats/picker/QFEBaseIconDelegate.h"
#include "formats/picker/QFECostomFormatModel.h"
#include "formats/picker/QFETableView.h"
#include "formats/records/QFECostomEncoder.h"
#include "formats/records/QFEFormatChunk.h"
#include "formats/records/QMediaTypeChunk.h"
#include "formats/user/QFECostomFormatList.h"
#include "formats/user/QRecentFormatList.h"
#include "widgets/views/QDelegateControl.h"
#include "widgets/views/QRNStyleButton.h"
#include "widgets/windows/QRNMessageBox.h"

using namespace MEDIA_FORMAT;

namespace {
// QRNMessageBox::ShowMessage's result is compared with this value to tell that the user answered
// Yes.
constexpr int kAnswerYes = 0x4000;
constexpr int kQuestionLayout = QRNMessageBox::LayoutIconLeft | QRNMessageBox::LayoutButtonsRight;
} // namespace

QCostomFormatWgt::QCostomFormatWgt(QWidget* parent) : QBaseFormatView(parent)
{
    setBackgrounColor(Qt::transparent);
    Init();
}

void QCostomFormatWgt::InitSourceModel()
{
    m_sourceModel = new QFECostomFormatModel();
    m_sourceModel->setParent(this);
}

void QCostomFormatWgt::InitOptionDelegate()
{
    m_optionControl = new QDelegateControl(3);
    m_optionControl->addButton(m_btnEdit);
    m_optionControl->addButton(m_btnDelete);
    m_delegate->addButtonWidget(m_optionControl);
    m_btnDelete->setTableViewPosEnable(true);
    // Only the x offset depends on the style here; resetControlLocation moves the button again and
    // also takes the top item margin into its y.
    m_btnDelete->setPos(QPoint(12 - m_styleUi.itemMargins.right(), -10));
}

void QCostomFormatWgt::resetControlLocation()
{
    QBaseFormatView::resetControlLocation();
    if (!m_tableView)
        return;
    // The Delete button's y follows the top item margin. With a top margin of 5 it sits at -5.
    m_btnDelete->setPos(QPoint(12 - m_styleUi.itemMargins.right(), m_styleUi.itemMargins.top() - 10));
    // Column 3 takes whatever width remains. With a width of 600 and an icon column of 60, the
    // columns are 60, 300 - 60 + 20 = 260 and 300 - 90 = 210, which leaves 70 for column 3.
    const int half = width() / 2;
    m_tableView->setColumnWidth(0, m_styleUi.iconColumnWidth);
    m_tableView->setColumnWidth(1, half - m_styleUi.iconColumnWidth + 20);
    m_tableView->setColumnWidth(2, half - 90);
}

void QCostomFormatWgt::parentNodeChange(QFEBaseChunk* node)
{
    m_parentNode = node;
    if (!node) {
        setRows(nullptr);
        return;
    }
    // Without a model, or with no presets, the children list is shown as it is, with no icons set
    // and no row controls.
    if (!m_sourceModel || node->GetChildCount() == 0) {
        setRows(&node->childNodes());
        return;
    }
    // The cast is null when the node is not a media type. Icons are then left untouched, but each
    // preset still gets its row controls.
    auto* mediaType = dynamic_cast<QMediaTypeChunk*>(node);
    for (QFEBaseChunk* child : node->childNodes()) {
        if (!child)
            continue;
        if (mediaType)
            child->setIcon(mediaType->subIcon);
        InitChunkCtrl(child);
    }
    setRows(&node->childNodes());
}

void QCostomFormatWgt::OnEditListItem(const QModelIndex& index)
{
    // Rows that are not custom encoders, and indexes with no row, are ignored.
    auto* preset = dynamic_cast<QFECostomEncoder*>(rowAt(index));
    if (!preset)
        return;
    m_isClickDlg = true;
    QFormatSetDialog editor(this);
    editor.setDlgMargins(m_styleUi.dlgMargins);
    editor.setCostomEncoder(*preset);
    if (QFormatSetWidget* body = editor.formatSetWidget()) {
        body->setShowQualityWgt(m_styleUi.showQualityWgt);
        body->setSplitLineColor(m_styleUi.splitLineColor);
    }
    if (m_mainWidget) {
        // The editor is centred horizontally over the main widget and placed 30 pixels above its
        // vertical centre. Main widget at (100, 200), 800x600, editor 500x400: x = 100 + 150 = 250
        // and y0 = 200 + 100 = 300, so the editor goes to (250, 270). An x of 0 or less becomes
        // 50, and a y0 of 30 or less puts the top at 50.
        const QPoint origin = m_mainWidget->mapToGlobal(QPoint(0, 0));
        int x = origin.x() + (m_mainWidget->width() - editor.width()) / 2;
        if (x <= 0)
            x = 50;
        const int y0 = origin.y() + (m_mainWidget->height() - editor.height()) / 2;
        editor.move(x, y0 <= 30 ? 50 : y0 - 30);
    } else {
        // Dropping the parent while keeping the window flags makes the editor a top-level window,
        // which CenterDlg then centres.
        editor.setParent(nullptr, editor.windowFlags());
        CenterDlg(editor);
    }
    // The preset is changed only on Accepted. On cancel it keeps its old values and nothing is
    // emitted.
    if (editor.exec() == QDialog::Accepted) {
        editor.getCostomEncoder(*preset);
        emit emitSelectFormat(preset);
    }
    m_isClickDlg = false;
}

void QCostomFormatWgt::OnDeleteListItem(const QModelIndex& index)
{
    auto* preset = dynamic_cast<QFECostomEncoder*>(rowAt(index));
    if (!preset || !m_formatManager)
        return;
    m_isClickDlg = true;
    QFEFormatChunk* current = m_formatManager->currentFormat();
    // The current format counts as this preset when its sourceChunk points at it.
    if (current && current->sourceChunk == preset) {
        QRNMessageBox::ShowMessage(parentWidget(),
                                   tr("The selected format cannot be deleted because it is \nbeing used now."),
                                   tr("Information"), QRNMessageBox::IconQuestion,
                                   QRNMessageBox::BtnOk | QRNMessageBox::BtnDefaultFirst, kQuestionLayout);
    } else if (QRNMessageBox::ShowMessage(parentWidget(), tr("Are you sure you want to delete a custom format?"),
                                          tr("Information"), QRNMessageBox::IconQuestion,
                                          QRNMessageBox::BtnYesNo | QRNMessageBox::BtnDefaultFirst, kQuestionLayout)
               == kAnswerYes) {
        // The preset is dropped from the recent list before the custom list deletes it.
        if (m_formatManager->RecentList())
            m_formatManager->RecentList()->deleteCostomFormat(preset);
        // The pane shows the media type's own children list: let go of it while the preset goes.
        setRows(nullptr);
        if (m_formatManager->CostomList())
            m_formatManager->CostomList()->deleteChunk(preset);
        // Once the preset is gone, the media type's remaining children are shown again.
        if (m_parentNode)
            setRows(&m_parentNode->childNodes());
    }
    m_isClickDlg = false;
}
