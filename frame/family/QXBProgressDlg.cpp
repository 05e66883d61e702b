/*
 * Builds a progress dialog in three steps (bar, labels, buttons) and lays them out around a bar
 * centred vertically between the side margins. The text setters elide their text before showing
 * it. The progress label is re-placed each time, since it is right-aligned to the bar. Cancel and
 * the close button each emit their own signal and, unless custom close is set, end the dialog with
 * result 2.
 */
#include "frame/family/QXBProgressDlg.h"

#include "foundation/paths/QProjectConfig.h"
#include "foundation/paths/QRNProjectPath.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNBaseProgress.h"
#include "widgets/windows/QRNInitStyleManager.h"

#include <QLabel>

QXBProgressDlg::QXBProgressDlg(QWidget* parent)
    : QRNStandardDialog(parent)
{
    QRNInitStyleManager::InitStyle(this, RN_UI::CS_Window, QStringLiteral("QXBPROGRESSDLG"),
                                   QStringLiteral("QXBProgressDlg"));
    Init();
    setTransDlg(true);
    const QMargins m = QProjectConfig::getProjectConfig()->getTransparentMargins();
    // The dialog area is 495 by 150 px, with the translucent margins added around it.
    resize(m.left() + m.right() + 495, m.top() + m.bottom() + 150);
}

QXBProgressDlg::~QXBProgressDlg() = default;

void QXBProgressDlg::Init()
{
    InitProgressBar();
    InitLab();
    InitBtn();
}

void QXBProgressDlg::InitProgressBar()
{
    // The guards let Init run again without making a second bar or label.
    if (m_progressBar)
        return;
    m_progressBar = new QRNBaseProgress(this);
    QRNInitStyleManager::InitStyle(m_progressBar, RN_UI::CS_ProgressBar, QString(),
                                   QStringLiteral("QXBProgressDlg::m_progressBar"));
    // resetControlLocation replaces this size: it keeps the 5 px height and spans the bar across
    // the dialog.
    m_progressBar->resize(500, 5);
}

void QXBProgressDlg::InitLab()
{
    if (!m_labLoadName) {
        m_labLoadName = new QLabel(this);
        QRNInitStyleManager::InitStyle(m_labLoadName, RN_UI::CS_Label, QString(),
                                       QStringLiteral("QXBProgressDlg::m_labLoadName"));
    }
    if (!m_labprogress) {
        m_labprogress = new QLabel(this);
        QRNInitStyleManager::InitStyle(m_labprogress, RN_UI::CS_Label, QString(),
                                       QStringLiteral("QXBProgressDlg::m_labprogress"));
    }
}

void QXBProgressDlg::InitBtn()
{
    addCloseBtn(QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/image/btn_close.png"), true);
    // Only a Cancel button is made. A second run of InitBtn replaces it and the close button,
    // together with their connections.
    setButtonPolicy(CancelBtn);
    QRNBaseButton* cancel = getPolicyBtn(CancelBtn);
    QRNInitStyleManager::InitStyle(cancel, RN_UI::CS_Button, QStringLiteral("QXBPROGRESSDLG_CANCELBTN"),
                                   QStringLiteral("QXBProgressDlg::cancelBtn"));
    cancel->setText(tr("Cancel"));
    connect(cancel, &QRNBaseButton::clicked, this, &QXBProgressDlg::OnBtnCancel);
    connect(m_btnClose, &QRNBaseButton::clicked, this, &QXBProgressDlg::OnBtnClose);
}

void QXBProgressDlg::setProgressRange(int minimum, int maximum)
{
    m_progressBar->setRange(minimum, maximum);
}

void QXBProgressDlg::setProgress(int value)
{
    m_progressBar->setValue(value);
}

void QXBProgressDlg::setCustomClose(bool custom)
{
    m_customClose = custom;
}

void QXBProgressDlg::setLoadTitie(const QString& title)
{
    const QFontMetrics metrics(m_labLoadName->font());
    // Elided to a third of the dialog width: at width 535 the title gets at most 178 px.
    m_labLoadName->setText(metrics.elidedText(title, Qt::ElideRight, width() / 3));
    m_labLoadName->adjustSize();
}

void QXBProgressDlg::setProgressText(const QString& text)
{
    const QFontMetrics metrics(m_labprogress->font());
    // Capped at 150 px, then re-placed, because the label's width changes with its text.
    m_labprogress->setText(metrics.elidedText(text, Qt::ElideRight, 150));
    placeProgressLabel();
}

void QXBProgressDlg::setLoadTitleAndProgressText(const QString& title, const QString& text)
{
    setLoadTitie(title);
    setProgressText(text);
}

void QXBProgressDlg::OnBtnCancel()
{
    emit btnCancelClicked();
    // With custom close set, only the signal goes out and the dialog stays open.
    if (!m_customClose)
        done(2);
}

void QXBProgressDlg::OnBtnClose()
{
    emit btnCloseClicked();
    if (!m_customClose)
        done(2);
}

void QXBProgressDlg::placeProgressLabel()
{
    // The label must be sized first, because its right edge is aligned to the bar's right edge
    // using its new width.
    m_labprogress->adjustSize();
    const QRect bar = m_progressBar->geometry();
    m_labprogress->move(bar.right() - m_labprogress->width(), bar.top() - m_labprogress->height() - 10);
}

void QXBProgressDlg::resetControlLocation()
{
    QRNStandardDialog::resetControlLocation();
    // Until the bar and labels exist, only the base buttons are placed.
    if (!m_progressBar || !m_labLoadName || !m_labprogress)
        return;
    const QMargins m = QProjectConfig::getProjectConfig()->getTransparentMargins();
    const int left = m.left() + 30;
    const int right = width() - 1 - m.right() - 30;
    // Example: width 535 with 20 px side margins gives left 50 and right 484, so the bar is 435 px
    // wide; its top is at (height - 5) / 2.
    m_progressBar->setGeometry(left, (height() - m_progressBar->height()) / 2, right - left + 1, 5);
    const QRect bar = m_progressBar->geometry();
    // The name sits 10 px above the bar, 1 px in from its left end.
    m_labLoadName->move(bar.left() + 1, bar.top() - m_labLoadName->height() - 10);
    placeProgressLabel();
}
