/*
 * Builds the format editor dialog from a title field, the editor body and Cancel/confirm buttons,
 * and sizes it by language and by which panes are visible. A caller loads it with setEncoderInfo
 * or setCostomEncoder, both of which fill the title and pass the preset to the body; the getters
 * then read the edits back through the same body. Confirming checks the title first, marks the
 * dialog as confirmed, emits the create signal and accepts. Escape, Return and Enter are
 * swallowed, so only the buttons close it.
 */
#include "formats/editor/QFormatSetDialog.h"

#include "formats/editor/QAudioSetWidget.h"
#include "formats/editor/QFormatSetWidget.h"
#include "formats/editor/QSingleQualityWgt.h"
#include "formats/editor/QVideoSetWidget.h"
#include "formats/records/QFECostomEncoder.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNLineEdit.h"
#include "widgets/windows/QRNInitStyleManager.h"
#include "widgets/windows/QRNMessageBox.h"

#include <QKeyEvent>
#include <QLabel>

using namespace MEDIA_FORMAT;

namespace {
// Height shared by the confirm and cancel buttons; their widths are set separately, and the
// confirm width changes with its text.
const int kButtonHeight = 25;
}

QFormatSetDialog::QFormatSetDialog(QWidget* parent)
    : QRNStandardDialog(parent)
{
    QRNInitStyleManager::InitStyle(this, RN_UI::CS_Window, QStringLiteral("DIALOG_BOTTOM_LINE"),
                                   QStringLiteral("QFormatSetDialog"));
    setStretchPolicy(StretchNone);
    setStretchWidth(0);
    // Sized before Init, whose texts widen the dialog for the languages that need it.
    setFixedSize(560, 410);
    Init();
    setDlgTitle(tr("Format"));
    // Clears every window-type bit and the frameless hint, keeps the other flags, then makes the
    // dialog a top-level frameless window.
    Qt::WindowFlags flags = windowFlags() & ~(Qt::WindowType_Mask | Qt::FramelessWindowHint);
    setWindowFlags(flags | Qt::Window | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::ClickFocus);
}

QFormatSetDialog::~QFormatSetDialog()
{
    // Qt takes a deleted child out of its parent's child list, so the QObject teardown does not
    // delete the body a second time.
    delete m_formatWgt;
}

void QFormatSetDialog::Init()
{
    m_formatWgt = new QFormatSetWidget(this);
    m_editTitle = new QRNLineEdit(this);
    m_labTitle = new QLabel(this);
    setButtonPolicy(CancelBtn | OkBtn);
    m_btnConfirm = getPolicyBtn(OkBtn);
    m_btnCancel = getPolicyBtn(CancelBtn);
    m_btnConfirm->setText(tr("OK"));
    QRNInitStyleManager::InitStyle(m_btnConfirm, RN_UI::CS_Button, QStringLiteral("BUTTON_STRESS"),
                                   QStringLiteral("QFormatSetDialog::confirm"));
    QRNInitStyleManager::InitStyle(m_btnCancel, RN_UI::CS_Button, QString(), QStringLiteral("QFormatSetDialog::cancel"));
    QRNInitStyleManager::InitStyle(m_labTitle, RN_UI::CS_Label, QString(), QStringLiteral("QFormatSetDialog::title"));
    QRNInitStyleManager::InitStyle(m_editTitle, RN_UI::CS_LineEdit, QString(), QStringLiteral("QFormatSetDialog::edit"));
    // Starting width only; retranslateUi below recomputes the confirm width from its text.
    m_btnConfirm->resize(80, kButtonHeight);
    m_btnCancel->resize(80, kButtonHeight);
    retranslateUi();

    connect(m_btnCancel, &QRNBaseButton::clicked, this, &QFormatSetDialog::close);
    // Confirm runs onBtnCreateAndApply in create mode and in edit mode alike.
    connect(m_btnConfirm, &QRNBaseButton::clicked, this, &QFormatSetDialog::onBtnCreateAndApply);
    connect(m_formatWgt, &QFormatSetWidget::emitrefreshFormatView, this, &QFormatSetDialog::OnFormatViewChange);
    addCloseBtn(QRNProjectPath::getResourcePath(QStringLiteral("/image/btn_close.png")), true);
    connect(m_btnClose, &QRNBaseButton::clicked, this, &QFormatSetDialog::close);
}

void QFormatSetDialog::retranslateUi()
{
    if (m_formatWgt)
        m_formatWgt->retranslateUi();
    m_labTitle->setText(tr("Title:"));
    m_btnCancel->setText(tr("Cancel"));
    const RN_PRO::LanguageType language = QRNProjectSetting::getLanguageType();
    // French and Spanish widen the dialog to 618 px; every other language keeps 560. The height is
    // left as it is.
    setFixedSize(language == RN_PRO::French || language == RN_PRO::Spanish ? 618 : 560, height());

    const QString confirm = m_createMode ? tr("Create and apply") : tr("OK");
    const int textWidth = QFontMetrics(m_btnConfirm->font()).horizontalAdvance(confirm);
    int width = 0;
    // Create mode: text of 90 px gives 116, text of 110 px gives 134. Edit mode: 60 px gives 80,
    // 95 px gives 111.
    if (m_createMode)
        width = textWidth < 101 ? 116 : textWidth + 24;
    else
        width = textWidth < 81 ? 80 : textWidth + 16;
    m_btnConfirm->setText(confirm);
    m_btnConfirm->resize(width, kButtonHeight);
    resetControlLocation();
}

void QFormatSetDialog::resetControlLocation()
{
    // The base lays out first; below, only the buttons' x positions change, and their y stays
    // where the base put it.
    QRNStandardDialog::resetControlLocation();
    // Returns early while the body does not exist yet.
    if (!m_formatWgt)
        return;
    const QMargins& m = m_dlgMargins;
    const int w = width(), h = height();
    m_labTitle->adjustSize();
    m_editTitle->setGeometry(m.left() + 77, m.top() + 46, 280, 22);
    // The label ends 10 px left of the title field and is centred on its height.
    m_labTitle->move(m_editTitle->x() - 10 - m_labTitle->width(),
                     m_editTitle->y() + (m_editTitle->height() - m_labTitle->height()) / 2);
    // Example at 560×410 with zero margins: the field's bottom is 46+22-1=67, so bodyTop=79 and
    // bodyBottom=410-1-38=371, which makes the body 560×293.
    const int bodyTop = m_editTitle->geometry().bottom() + 12;
    const int bodyBottom = h - 1 - m.bottom() - 38;
    m_formatWgt->setGeometry(m.left(), bodyTop, w - m.left() - m.right(), bodyBottom - bodyTop + 1);
    // Confirm sits 20 px in from the right margin, and Cancel sits 15 px to its left.
    m_btnConfirm->move(w - 20 - m.right() - m_btnConfirm->width(), m_btnConfirm->y());
    m_btnCancel->move(m_btnConfirm->x() - 15 - m_btnCancel->width(), m_btnCancel->y());
}

void QFormatSetDialog::setEncoderInfo(const MediaEncoderChunk& encoder, bool flag)
{
    // Without the flag the dialog is in create mode. retranslateUi then recomputes the confirm
    // width from its text, replacing the 122 set here.
    if (!flag) {
        m_createMode = true;
        m_btnConfirm->setText(tr("Create and apply"));
        m_btnConfirm->resize(122, kButtonHeight);
        retranslateUi();
    }
    m_editTitle->setText(encoder.showName());
    m_formatWgt->setEncoderInfo(encoder, flag);
}

void QFormatSetDialog::setCostomEncoder(const QFECostomEncoder& preset)
{
    // A preset with no source encoder is ignored; the title and the body stay as they were.
    if (!preset.sourceEncoder)
        return;
    m_editTitle->setText(preset.Name());
    m_formatWgt->setCostomEncoder(preset);
}

void QFormatSetDialog::getCostomEncoder(QFECostomEncoder& preset)
{
    const QString title = m_editTitle->text();
    // The title is kept as typed when it is unchanged or the preset has no parent. Otherwise the
    // parent makes it unique among its children.
    if (title == preset.Name() || !preset.parentNode())
        preset.setName(title);
    else
        preset.setName(preset.parentNode()->getUniqueChildName(title));
    if (m_formatWgt)
        m_formatWgt->getCostomEncoder(preset);
}

void QFormatSetDialog::getCostomEncoder(MediaEncoderChunk* encoder, QFECostomEncoder& preset)
{
    if (m_formatWgt)
        m_formatWgt->getCostomEncoder(encoder, preset);
}

void QFormatSetDialog::getCostomDefInfo(MediaDefInfo& info)
{
    if (m_formatWgt)
        m_formatWgt->getCostomDefInfo(info);
}

QXBFormatInfo QFormatSetDialog::getFormatInfo(QFECostomEncoder preset)
{
    // Without a body this returns a default-constructed record.
    return m_formatWgt ? m_formatWgt->getFormatInfo(preset) : QXBFormatInfo();
}

bool QFormatSetDialog::hasTitle()
{
    if (!m_editTitle->text().isEmpty())
        return true;
    // An empty title shows this message box and blocks the confirm handlers.
    QRNMessageBox::ShowMessage(this, tr("The title cannot be empty!"), tr("Information"), QRNMessageBox::IconQuestion,
                               QRNMessageBox::BtnOk | QRNMessageBox::BtnDefaultFirst,
                               QRNMessageBox::LayoutIconLeft | QRNMessageBox::LayoutButtonsRight);
    return false;
}

void QFormatSetDialog::onBtnCreateAndApply()
{
    if (!hasTitle())
        return;
    // Set before emitting, so slots of the signal already read true from isCloseMainFormatDlg.
    m_closeMainFormatDlg = true;
    emit emitCreateAndApply();
    // Accepting comes after the signal, so its handlers run before the dialog's result is set.
    accept();
}

void QFormatSetDialog::onBtnSaveAndApply()
{
    if (!hasTitle())
        return;
    m_closeMainFormatDlg = true;
    emit emitSaveAndApply();
    accept();
}

void QFormatSetDialog::onEditFormatFinsh()
{
    // Unlike the two apply handlers, this emits no signal and leaves the confirmed flag alone.
    if (hasTitle())
        accept();
}

void QFormatSetDialog::OnFormatViewChange()
{
    if (!m_formatWgt)
        return;
    // Both panes shown gives 410 px, one of them hidden gives 300. A hidden quality row takes off
    // another 50, so audio only without it is 250.
    int h = m_formatWgt->getAudioWgt()->isHidden() || m_formatWgt->getVideoWgt()->isHidden() ? 300 : 410;
    if (m_formatWgt->getQualityWgt()->isHidden())
        h -= 50;
    setFixedSize(width(), h);
}

void QFormatSetDialog::keyPressEvent(QKeyEvent* event)
{
    // These keys are consumed so they neither close the dialog nor press its default button; other
    // keys go to the base.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QRNStandardDialog::keyPressEvent(event);
    }
}
