/*
 * A frameless popup dialog that picks the current output format. The category strip drives which
 * panes are visible and what they list. The media type pane feeds both the catalogue encoder pane
 * and the custom preset pane. A selection from any pane is turned into a QFEFormatChunk and
 * checked for lossless handling. It then becomes the format manager's current format, and
 * emitCurFormatChange reports it. On each show the dialog goes back to the current format's
 * category, media type and preset. A deactivation closes it unless a pane's dialog is open or the
 * dialog is busy.
 */
#include "formats/picker/QMainFormatDlg.h"

#include "formats/catalogue/FormatChunkToFormatInfo.h"
#include "formats/editor/CostomEncoderToFormatChunk.h"
#include "formats/manager/QRNFormatManager.h"
#include "formats/picker/QCategoryWgt.h"
#include "formats/picker/QCostomFormatWgt.h"
#include "formats/picker/QMainFileTypeWgt.h"
#include "formats/picker/QRecentFormatWgt.h"
#include "formats/picker/QSubFileTypeWgt.h"
#include "formats/records/MediaEncoderChunk.h"
#include "formats/records/QFECostomEncoder.h"
#include "formats/records/QFEFormatChunk.h"
#include "widgets/windows/QXBNoteMessageBox.h"

#include <QEvent>
#include <QPainter>

using namespace MEDIA_FORMAT;

namespace {
// These are compared with category names to pick the panes and the handling for the two special
// categories.
const QString kCustom = QStringLiteral("Custom");
const QString kRecent = QStringLiteral("Recent");

// A preset record for a catalogue encoder, named after the encoder, its media type and its category.
void EncoderChunkToFormatChunk(QFEFormatChunk& target, MediaEncoderChunk* encoder)
{
    // The base chunk part is copied from the encoder. The parent is then cleared, and sourceChunk
    // keeps the link back to the encoder.
    static_cast<QFEBaseChunk&>(target) = *encoder;
    target.setParentNode(nullptr);
    target.sourceChunk = encoder;
    target.encoder = encoder->Name();
    target.setName(encoder->Name());
    target.setSupportPlatform(encoder->getSupportPlatform(), false);
    // The media type and category names come from the encoder's parent and grandparent. A missing
    // parent leaves them empty.
    if (QFEBaseChunk* mediaType = encoder->parentNode()) {
        target.mediaType = mediaType->Name();
        if (QFEBaseChunk* category = mediaType->parentNode())
            target.categorie = category->Name();
    }
}
} // namespace

QMainFormatDlg::QMainFormatDlg(QRNFormatManager* manager, QWidget* parent)
    : QRNStandardDialog(parent), m_formatManager(manager)
{
    // The dialog filters its own events so that it sees WindowDeactivate in eventFilter.
    installEventFilter(this);
    setStretchPolicy(StretchNone);
    setMoveTopHeight(0);
    setStretchWidth(0);
    setLogoImage(QString());
    Init();
    setWindowFlags((windowFlags() & ~Qt::WindowFlags(0x803)) | Qt::Window | Qt::FramelessWindowHint);
}

QMainFormatDlg::~QMainFormatDlg()
{
    removeEventFilter(this);
    // Deleting a child QObject removes it from its parent's children, so Qt's own cleanup of the
    // dialog does not reach these panes a second time.
    delete m_recentWgt;
    delete m_costomWgt;
    delete m_subTypeWgt;
    delete m_fileTypeWgt;
    delete m_categoryWgt;
}

QBaseFormatView* QMainFormatDlg::fileTypeWgt() const { return m_fileTypeWgt; }
QBaseFormatView* QMainFormatDlg::subTypeWgt() const { return m_subTypeWgt; }
QBaseFormatView* QMainFormatDlg::costomWgt() const { return m_costomWgt; }
QBaseFormatView* QMainFormatDlg::recentWgt() const { return m_recentWgt; }

void QMainFormatDlg::Init()
{
    m_categoryWgt = new QCategoryWgt(this, m_formatManager);
    m_fileTypeWgt = new QMainFileTypeWgt(this);
    m_subTypeWgt = new QSubFileTypeWgt(this);
    m_costomWgt = new QCostomFormatWgt(this);
    m_recentWgt = new QRecentFormatWgt(this);
    // The four list panes get the format manager here; the category strip receives it in its
    // constructor.
    for (QBaseFormatView* pane : {static_cast<QBaseFormatView*>(m_fileTypeWgt),
                                  static_cast<QBaseFormatView*>(m_subTypeWgt),
                                  static_cast<QBaseFormatView*>(m_costomWgt),
                                  static_cast<QBaseFormatView*>(m_recentWgt)})
        pane->setFormatManager(m_formatManager);
    m_fileTypeWgt->hide();

    QFEListStyleUi category;
    category.listFont.setPixelSize(14);
    category.selectBottomLineColor = QColor(103, 107, 255);
    category.listMargins = QMargins(0, 2, 0, 0);
    m_categoryWgt->setStyleUi(category);

    QFEListStyleUi column;
    column.itemHeight = 40;
    column.selectedBgColor = QColor(240, 242, 245);
    column.selectedTextColor = QColor(40, 40, 40);
    column.listFont.setPixelSize(13);
    // The top margin of 44 keeps the media type list below the search edit, which by its default
    // margins spans y 12 to 34.
    column.listMargins = QMargins(3, 44, -2, 1);
    m_fileTypeWgt->setListStyleUi(column);
    // The same style with narrower margins and 45-pixel rows serves the encoder, custom and recent
    // panes.
    column.listMargins = QMargins(3, 1, 3, 1);
    column.itemHeight = 45;
    m_subTypeWgt->setListStyleUi(column);
    m_costomWgt->setListStyleUi(column);
    m_recentWgt->setListStyleUi(column);
    InitCtrl();
}

void QMainFormatDlg::InitCtrl()
{
    // A category change goes to OnCategoryChange. The media type pane's current node feeds the
    // encoder and custom panes. Selections from the encoder, custom and recent panes go to
    // OnSelectFormat.
    connect(m_categoryWgt, &QCategoryWgt::emitCategoryChange, this, &QMainFormatDlg::OnCategoryChange);
    connect(m_fileTypeWgt, &QBaseFormatView::emitCurNodeChange, m_subTypeWgt, &QSubFileTypeWgt::parentNodeChange);
    connect(m_fileTypeWgt, &QBaseFormatView::emitCurNodeChange, m_costomWgt, &QCostomFormatWgt::parentNodeChange);
    connect(m_subTypeWgt, &QSubFileTypeWgt::emitCreateCostom, this, &QMainFormatDlg::OnCreaterFormat);
    connect(m_subTypeWgt, &QBaseFormatView::emitSelectFormat, this,
            qOverload<QFEBaseChunk*>(&QMainFormatDlg::OnSelectFormat));
    connect(m_subTypeWgt, &QBaseFormatView::emitFormatOperationFinish, this, &QDialog::accept);
    connect(m_subTypeWgt, &QSubFileTypeWgt::emitSelectFormatEx, this,
            qOverload<QFEBaseChunk*, bool>(&QMainFormatDlg::OnSelectFormat));
    connect(m_costomWgt, &QBaseFormatView::emitSelectFormat, this,
            qOverload<QFEBaseChunk*>(&QMainFormatDlg::OnSelectFormat));
    connect(m_recentWgt, &QBaseFormatView::emitSelectFormat, this,
            qOverload<QFEBaseChunk*>(&QMainFormatDlg::OnSelectFormat));
}

void QMainFormatDlg::setListStyleUi(const QFEListStyleUi& styleUi)
{
    m_styleUi = styleUi;
    m_lineColor = styleUi.lineColor;
    update();
}

void QMainFormatDlg::setTopWgtHeight(int height)
{
    m_topWgtHeight = height;
    m_categoryWgt->setListHeight(height);
}

void QMainFormatDlg::setPopDlgParent(QWidget* widget)
{
    m_costomWgt->setMainWidget(widget);
    m_subTypeWgt->setMainWidget(widget);
}

void QMainFormatDlg::retranslateUi()
{
    if (m_categoryWgt)
        m_categoryWgt->retranslateUi();
    if (m_fileTypeWgt)
        m_fileTypeWgt->retranslateUi();
    if (m_subTypeWgt)
        m_subTypeWgt->retranslateUi();
    if (m_costomWgt)
        m_costomWgt->retranslateUi();
    if (m_recentWgt)
        m_recentWgt->retranslateUi();
}

void QMainFormatDlg::InitCatagorView(const QString& category)
{
    const bool recent = category == kRecent;
    const bool custom = category == kCustom;
    // Recent shows only the recent pane. Custom shows the media types and the custom presets. Any
    // other category shows the media types and the catalogue encoders.
    m_recentWgt->setVisible(recent);
    m_fileTypeWgt->setVisible(!recent);
    m_costomWgt->setVisible(custom);
    m_subTypeWgt->setVisible(!recent && !custom);
}

void QMainFormatDlg::OnCategoryChange(QFEBaseChunk* category)
{
    if (!category)
        return;
    InitCatagorView(category->Name());
    if (category->Name() == kCustom) {
        // The media type pane lists Custom's media types. The first type that has presets is
        // selected, and its presets are shown. When no type has presets, the custom pane gets null
        // and shows nothing.
        m_fileTypeWgt->parentNodeChange(category);
        QFEBaseChunk* found = nullptr;
        for (QFEBaseChunk* child : category->childNodes()) {
            if (child && child->GetChildCount() > 0) {
                found = child;
                break;
            }
        }
        if (found)
            m_fileTypeWgt->setListLocation(found->Name());
        m_costomWgt->parentNodeChange(found);
    } else if (category->Name() == kRecent) {
        m_recentWgt->parentNodeChange(category);
    } else {
        m_fileTypeWgt->parentNodeChange(category);
        // A category with no children stops once the media type pane has been refilled.
        if (!category->GetChildByIndex(0))
            return;
        m_fileTypeWgt->setListLocation(category->GetChildByIndex(0)->Name());
        // The encoder pane gets the table's first row, which is the first type after the pane's
        // filter and sort.
        m_subTypeWgt->parentNodeChange(m_fileTypeWgt->getChunkByTableView(0));
    }
}

// Restores the picker to the current format. Its category is selected, then its media type, then
// the preset in the custom or encoder pane; the recent category selects no preset. Without a
// current format that has a category, the root's first category is shown instead.
void QMainFormatDlg::setListLocation()
{
    if (!m_formatManager)
        return;
    QFEFormatChunk* current = m_formatManager->currentFormat();
    if (current && !current->categorie.isEmpty()) {
        InitCatagorView(current->categorie);
        m_categoryWgt->setListLocation(current->categorie);
        m_fileTypeWgt->setListLocation(current->mediaType);
        if (current->categorie == kCustom)
            m_costomWgt->setListLocation(current->Name());
        else if (current->categorie != kRecent)
            m_subTypeWgt->setListLocation(current->Name());
        return;
    }
    QFEBaseChunk* root = m_formatManager->getRootNode();
    if (root && root->GetChildByIndex(0)) {
        const QString name = root->GetChildByIndex(0)->Name();
        InitCatagorView(name);
        m_categoryWgt->show();
        m_categoryWgt->setListLocation(name);
    }
}

void QMainFormatDlg::OnSelectFormat(QFEBaseChunk* node)
{
    // A selection through this overload always hides the picker.
    OnSelectFormat(node, true);
}

void QMainFormatDlg::applyFormat(const QFEFormatChunk& preset, bool hide)
{
    // The dialog is accepted before the manager changes, so listeners of emitCurFormatChange see a
    // picker that is already hidden.
    if (hide)
        accept();
    m_formatManager->setCurrentFormat(preset);
    emit emitCurFormatChange(m_formatManager->currentFormat());
}

void QMainFormatDlg::OnSelectFormat(QFEBaseChunk* node, bool hide)
{
    if (!node || !m_formatManager)
        return;
    QFEFormatChunk preset;
    // The sending pane decides the conversion. The custom pane sends custom encoders, the recent
    // pane sends recent entries, and anything else must be a catalogue encoder. A node of the
    // wrong type is dropped silently.
    QObject* pane = sender();
    if (pane == m_costomWgt) {
        CostomEncoderToFormatChunk(preset, dynamic_cast<QFECostomEncoder*>(node));
    } else if (pane == m_recentWgt) {
        auto* entry = dynamic_cast<QFEFormatChunk*>(node);
        if (!entry)
            return;
        static_cast<QFEBaseChunk&>(preset) = *entry;
        preset.categorie = entry->categorie;
        preset.mediaType = entry->mediaType;
        preset.encoder = entry->encoder;
        preset.sourceChunk = entry->sourceChunk;
    } else {
        auto* encoder = dynamic_cast<MediaEncoderChunk*>(node);
        if (!encoder)
            return;
        EncoderChunkToFormatChunk(preset, encoder);
    }

    const QXBFormatInfo info = FormatChunkToFormatInfo(&preset);
    // Formats that are not lossless are applied straight away.
    if (!info.m_lossless) {
        applyFormat(preset, hide);
        return;
    }
    // m_isBusy keeps a deactivation from closing the picker while the callback runs. A false
    // return drops the selection without applying it.
    if (m_losslessCallBack) {
        m_isBusy = true;
        const bool taken = m_losslessCallBack(this);
        if (!taken) {
            m_isBusy = false;
            return;
        }
    }
    // No note is shown when the output matches the source format or the user has turned the note
    // off.
    if (info.m_sameFormatAsSource || !m_showLosslessMsg) {
        applyFormat(preset, hide);
        m_isBusy = false;
        return;
    }
    m_isBusy = true;
    QXBNoteMessageBox note(this);
    note.setMessage(tr("For lossless conversions, it is recommended to select \"%1\" in \"%2\". Otherwise, the "
                       "conversion may fail because the audio video codec is incompatible with the output format.")
                        .arg(tr("Lossless"), tr("Original")));
    note.setMessageIcon(QRNMessageBox::IconWarning);
    note.setChecked(false);
    note.setShowBtnCancel(false);
    note.setTitle(tr("Information"));
    CenterDlg(note);
    note.exec();
    // A checked box means "do not show again". emitShowLosslessMsg fires only when this choice
    // differs from the stored one.
    const bool showAgain = !note.getChecked();
    if (showAgain != m_showLosslessMsg) {
        m_showLosslessMsg = showAgain;
        emit emitShowLosslessMsg(showAgain);
    }
    m_formatManager->setCurrentFormat(preset);
    emit emitCurFormatChange(m_formatManager->currentFormat());
    m_isBusy = false;
}

void QMainFormatDlg::OnCreaterFormat(QFECostomEncoder* preset)
{
    if (!preset || !m_formatManager)
        return;
    // A newly created custom preset becomes the current format, with no signal emitted and without
    // closing the picker.
    QFEFormatChunk current;
    CostomEncoderToFormatChunk(current, preset);
    m_formatManager->setCurrentFormat(current);
}

bool QMainFormatDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The dialog closes only when neither pane has a dialog open and no lossless step is running.
    // WindowDeactivate is always consumed here, whether or not the dialog closes.
    if (watched == this && event->type() == QEvent::WindowDeactivate) {
        // Closing deactivates the window once more: a hidden picker has nothing left to close.
        if (!isHidden() && !m_subTypeWgt->isClickDlg() && !m_costomWgt->isClickDlg() && !m_isBusy) {
            emit emitHidePopup();
            close();
        }
        return true;
    }
    return QRNStandardDialog::eventFilter(watched, event);
}

void QMainFormatDlg::resetControlLocation()
{
    QRNStandardDialog::resetControlLocation();
    if (!m_categoryWgt)
        return;
    // With margins of 10 on all sides, a size of 800x500, t = 40 and l = 200: the category strip
    // is (10, 10, 780, 40) and the media types are (10, 51, 200, 398). Encoders start at x 209 and
    // are 580 wide. The recent pane is (10, 49, 780, 398) and spans both columns.
    const QMargins& m = m_styleUi.dlgMargins;
    const int w = width();
    const int h = height();
    const int t = m_topWgtHeight;
    const int l = m_leftWgtWidth;
    m_categoryWgt->setGeometry(m.left(), m.top(), w - m.left() - m.right(), t);
    const QRect types(m.left(), m.top() + t + 1, l, h - m.top() - m.bottom() - t - 2);
    m_fileTypeWgt->setGeometry(types);
    const int encoderLeft = m.left() + l - 1;
    const QRect encoders(encoderLeft, types.top(), w - 2 - m.right() - encoderLeft + 1, types.height());
    m_subTypeWgt->setGeometry(encoders);
    m_costomWgt->setGeometry(encoders);
    m_recentWgt->setGeometry(m.left(), m.top() + t - 1, w - m.left() - m.right(), types.height());
}

void QMainFormatDlg::paintEvent(QPaintEvent* event)
{
    QRNStandardDialog::paintEvent(event);
    const QMargins& m = m_styleUi.dlgMargins;
    // The horizontal line runs just below the category strip. The vertical line runs just right of
    // the media type pane: y 50 and x 210 in the layout example above.
    const int y = m_categoryWgt->geometry().bottom() + 1;
    const int x = m_fileTypeWgt->geometry().right() + 1;
    QPainter painter(this);
    painter.setPen(m_lineColor);
    painter.drawLine(m.left(), y, width() - m.right(), y);
    painter.drawLine(x, y, x, height() - m.bottom());
}

void QMainFormatDlg::showEvent(QShowEvent* event)
{
    QRNStandardDialog::showEvent(event);
    // Each show brings the picker back to the current format.
    setListLocation();
}
