/*
 * Lists the shown encoder presets of one media type and runs the format editor for a chosen row.
 * Edit opens a fresh modal QFormatSetDialog. While it runs, create-and-apply builds a custom
 * preset bound to the encoder, and save-and-apply writes the values into the encoder's saved
 * edits. Both handlers act only while m_editEncoder is set, which lasts just for the exec call.
 */
#include "formats/picker/QSubFileTypeWgt.h"

#include "formats/editor/QFormatSetDialog.h"
#include "formats/editor/QFormatSetWidget.h"
#include "formats/manager/QRNFormatManager.h"
#include "formats/picker/QFEBaseIconDelegate.h"
#include "formats/picker/QFETableView.h"
#include "formats/picker/QSubFileTypeModel.h"
#include "formats/records/MediaEncoderChunk.h"
#include "formats/records/QFECostomEncoder.h"
#include "formats/records/QFECustomDefInfo.h"
#include "formats/records/QMediaTypeChunk.h"
#include "formats/user/QFECostomFormatList.h"
#include "widgets/views/QDelegateControl.h"
#include "widgets/views/QRNStyleButton.h"

using namespace MEDIA_FORMAT;

QSubFileTypeWgt::QSubFileTypeWgt(QWidget* parent) : QBaseFormatView(parent)
{
    Init();
    setBackgrounColor(Qt::transparent);
}

QSubFileTypeWgt::~QSubFileTypeWgt()
{
    // The last editor dialog outlives its exec call and is released here.
    delete m_formatSetDlg;
}

void QSubFileTypeWgt::InitSourceModel()
{
    m_sourceModel = new QSubFileTypeModel(this);
    // Rebuilds the rows from the current parent node so that a new model starts with them.
    parentNodeChange(m_parentNode);
}

void QSubFileTypeWgt::InitOptionDelegate()
{
    m_optionControl = new QDelegateControl(3);
    m_optionControl->addButton(m_btnEdit);
    m_delegate->addButtonWidget(m_optionControl);
}

void QSubFileTypeWgt::setListStyleUi(const QFEListStyleUi& styleUi)
{
    QBaseFormatView::setListStyleUi(styleUi);
    static_cast<QSubFileTypeModel*>(m_sourceModel)->setStringSign(styleUi.stringSign);
}

void QSubFileTypeWgt::parentNodeChange(QFEBaseChunk* node)
{
    m_parentNode = node;
    m_showNodes.clear();
    if (!node) {
        setRows(nullptr);
        return;
    }
    auto* mediaType = dynamic_cast<QMediaTypeChunk*>(node);
    for (QFEBaseChunk* child : node->childNodes()) {
        if (!child || !child->getShow() || !child->isSupportPlatform())
            continue;
        if (mediaType)
            child->setIcon(mediaType->subIcon);
        auto* encoder = dynamic_cast<MediaEncoderChunk*>(child);
        // Lossless encoders are listed but get no row controls from InitChunkCtrl.
        if (!encoder || !encoder->lossless)
            InitChunkCtrl(child);
        m_showNodes.append(child);
    }
    setRows(&m_showNodes);
}

void QSubFileTypeWgt::OnDeleteListItem(const QModelIndex& index)
{
    QFEBaseChunk* row = rowAt(index);
    if (!row || !m_parentNode)
        return;
    // The node leaves the tree first, then the shown list. The view is then given the list again
    // so that its row count follows.
    m_parentNode->RemoveChild(row, true);
    m_showNodes.removeAll(row);
    setRows(&m_showNodes);
}

void QSubFileTypeWgt::OnEditListItem(const QModelIndex& index)
{
    m_isClickDlg = true;
    auto* encoder = dynamic_cast<MediaEncoderChunk*>(rowAt(index));
    if (!encoder) {
        m_isClickDlg = false;
        return;
    }
    m_editEncoder = encoder;
    // A dialog left from an earlier edit is cut off from the handlers before deletion, so it
    // cannot reach them.
    if (m_formatSetDlg) {
        disconnect(m_formatSetDlg, &QFormatSetDialog::emitCreateAndApply, this,
                   &QSubFileTypeWgt::onFormatCreateAndCreate);
        disconnect(m_formatSetDlg, &QFormatSetDialog::emitSaveAndApply, this, &QSubFileTypeWgt::onFormatSaveAndApply);
        delete m_formatSetDlg;
    }
    m_formatSetDlg = new QFormatSetDialog(this);
    m_formatSetDlg->setDlgMargins(m_styleUi.dlgMargins);
    m_formatSetDlg->setEncoderInfo(*encoder, false);
    if (QFormatSetWidget* body = m_formatSetDlg->formatSetWidget()) {
        body->setShowQualityWgt(m_styleUi.showQualityWgt);
        body->setSplitLineColor(m_styleUi.splitLineColor);
    }
    if (m_mainWidget) {
        const QPoint origin = m_mainWidget->mapToGlobal(QPoint(0, 0));
        // Centres the dialog on the main widget: a main widget at global (100,50) with size
        // 800x600 and a 400x300 dialog move the dialog to (300,200).
        m_formatSetDlg->move(origin.x() + (m_mainWidget->width() - m_formatSetDlg->width()) / 2,
                             origin.y() + (m_mainWidget->height() - m_formatSetDlg->height()) / 2);
    }
    connect(m_formatSetDlg, &QFormatSetDialog::emitCreateAndApply, this, &QSubFileTypeWgt::onFormatCreateAndCreate);
    connect(m_formatSetDlg, &QFormatSetDialog::emitSaveAndApply, this, &QSubFileTypeWgt::onFormatSaveAndApply);
    // Blocks until the dialog closes. The create and save handlers run inside this call, while
    // m_editEncoder still points at the row.
    const int result = m_formatSetDlg->exec();
    m_isClickDlg = false;
    m_editEncoder = nullptr;
    // The finish signal goes out only when the dialog was accepted and isCloseMainFormatDlg is
    // true.
    if (result == QDialog::Accepted && m_formatSetDlg->isCloseMainFormatDlg())
        emit emitFormatOperationFinish();
}

void QSubFileTypeWgt::onFormatCreateAndCreate()
{
    if (!m_formatSetDlg || !m_editEncoder || !m_formatManager || !m_formatManager->CostomList())
        return;
    auto* preset = new QFECostomEncoder();
    m_formatSetDlg->getCostomEncoder(*preset);
    QFECostomFormatList::BindCostomEncoder(preset, m_editEncoder, true);
    preset->setIcon(m_editEncoder->Icon());
    // The new preset is handed to the manager's custom list and announced through
    // emitCreateCostom.
    m_formatManager->CostomList()->addChunk(preset);
    emit emitCreateCostom(preset);
}

void QSubFileTypeWgt::onFormatSaveAndApply()
{
    if (!m_formatSetDlg || !m_editEncoder || !m_formatManager)
        return;
    // Existing saved edits are overwritten in place. Otherwise a new record is seeded from the
    // catalogue defaults and tagged with the encoder, media type and category names taken from the
    // parent chain.
    if (m_editEncoder->customDefInfo) {
        m_formatSetDlg->getCostomDefInfo(*m_editEncoder->customDefInfo);
    } else {
        auto* info = new QFECustomDefInfo();
        static_cast<MediaDefInfo&>(*info) = m_editEncoder->Default;
        info->encoder = m_editEncoder->Name();
        if (QFEBaseChunk* mediaType = m_editEncoder->parentNode()) {
            info->mediaType = mediaType->Name();
            if (QFEBaseChunk* category = mediaType->parentNode())
                info->categorie = category->Name();
        }
        m_editEncoder->customDefInfo = info;
        m_formatSetDlg->getCostomDefInfo(*info);
        if (m_formatManager->CostomList())
            m_formatManager->CostomList()->addCustomDefInfo(info);
    }
    emit emitSelectFormatEx(m_editEncoder, false);
}

void QSubFileTypeWgt::resetControlLocation()
{
    QBaseFormatView::resetControlLocation();
    if (!m_tableView)
        return;
    // Column 0 is the icon, column 1 fills the left half, and column 2 takes the right half minus
    // 70: a width of 600 and an icon column of 40 give 40, 260 and 230.
    const int half = width() / 2;
    m_tableView->setColumnWidth(0, m_styleUi.iconColumnWidth);
    m_tableView->setColumnWidth(1, half - m_styleUi.iconColumnWidth);
    m_tableView->setColumnWidth(2, half - 70);
}
