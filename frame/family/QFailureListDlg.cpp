/*
 * Shows a read-only, scrollable list of failed file paths under a message label and a warning
 * icon, with an OK button and a close button that both close the dialog. The constructor builds
 * the controls in Init and then sizes the dialog. resetControlLocation places the label and the
 * list, and paintEvent draws the warning icon and the frame image behind the list. Paths are added
 * one per line by appendFailPath or setFailPathsList.
 */
#include "frame/family/QFailureListDlg.h"

#include "foundation/paths/QProjectConfig.h"
#include "foundation/paths/QRNProjectPath.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNScrollBar.h"
#include "widgets/windows/QBaseImageDraw.h"
#include "widgets/windows/QRNInitStyleManager.h"

#include <QLabel>
#include <QPainter>
#include <QTextEdit>

QFailureListDlg::QFailureListDlg(const QString& frameImage, QWidget* parent)
    : QRNStandardDialog(parent)
    , m_frameImage(frameImage)
{
    QRNInitStyleManager::InitStyle(this, RN_UI::CS_Window, QStringLiteral("FAILURELISTDLG"),
                                   QStringLiteral("QFailureListDlg"));
    Init();
    const QMargins m = QProjectConfig::getProjectConfig()->getTransparentMargins();
    // The content area is 450 by 348 px, with the translucent margins added around it. This is
    // also the smallest size allowed, while StretchAll lets the dialog grow.
    const QSize size(m.left() + m.right() + 450, m.top() + m.bottom() + 348);
    resize(size);
    setMinimumSize(size);
    setStretchPolicy(StretchAll);
    setTransparentW(m.left());
    setDlgTitle(tr("Failed"));
}

QFailureListDlg::~QFailureListDlg() = default;

void QFailureListDlg::Init()
{
    m_textEdit = new QTextEdit(this);
    m_textEdit->setStyleSheet(QStringLiteral("background:transparent;border-width:0;border-style:outset"));
    m_textEdit->setReadOnly(true);
    // The scroll bar is a child of the text edit and replaces the edit's own vertical bar, so it
    // takes the style set here.
    m_scrollbar = new QRNScrollBar(m_textEdit);
    QRNInitStyleManager::InitStyle(m_scrollbar, RN_UI::CS_ScrollBar, QStringLiteral("TEXTEDIT_SCROLL"),
                                   QStringLiteral("QFailureListDlg::m_scrollbar"));
    m_textEdit->setVerticalScrollBar(m_scrollbar);

    // The policy makes only the OK button, which getPolicyBtn then fetches.
    setButtonPolicy(OkBtn);
    m_btnOk = getPolicyBtn(OkBtn);
    QRNInitStyleManager::InitStyle(m_btnOk, RN_UI::CS_Button, QStringLiteral("INIT_BTN_OK"),
                                   QStringLiteral("QFailureListDlg::m_btnOk"));
    m_btnOk->resize(75, 25);
    addCloseBtn(QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/image/btn_close.png"), true);
    m_btnOk->setText(tr("OK"));
    connect(m_btnOk, &QRNBaseButton::clicked, this, &QFailureListDlg::close);
    connect(m_btnClose, &QRNBaseButton::clicked, this, &QFailureListDlg::close);

    m_lblMessage = new QLabel(this);
    QRNInitStyleManager::InitStyle(m_lblMessage, RN_UI::CS_Label, QString(),
                                   QStringLiteral("QFailureListDlg::m_lblMessage"));
    m_lblMessage->setText(tr("Failed to import the following files:"));
    m_lblMessage->adjustSize();

    m_warningImage.load(QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/pic/warning.png"));
}

void QFailureListDlg::appendFailPath(const QString& path)
{
    m_textEdit->append(path);
}

void QFailureListDlg::setFailPathsList(const QStringList& paths)
{
    // Appends to whatever is already listed; the list is not cleared first.
    for (const QString& path : paths)
        appendFailPath(path);
}

QTextEdit* QFailureListDlg::textEdit() const
{
    return m_textEdit;
}

void QFailureListDlg::resetControlLocation()
{
    QRNStandardDialog::resetControlLocation();
    // Until Init has made the label and the text edit, only the base layout is done.
    if (!m_textEdit || !m_lblMessage)
        return;
    const QMargins m = QProjectConfig::getProjectConfig()->getTransparentMargins();
    const int L = m.left(), T = m.top(), R = m.right(), B = m.bottom();
    m_lblMessage->move(L + 70, L + 57 - m_lblMessage->height() / 2);
    // Both vertical offsets are measured from the left margin. Example with every margin 10 and a
    // dialog of 470 by 368: the list spans from (45, 102) to (424, 292), 65 px above the inner
    // bottom edge, which leaves room for OK.
    m_textEdit->setGeometry(QRect(QPoint(L + 35, L + 92), QPoint(width() - 1 - R - 35, L + height() - 1 - T - B - 65)));
}

void QFailureListDlg::paintEvent(QPaintEvent* event)
{
    QRNStandardDialog::paintEvent(event);
    const QMargins m = QProjectConfig::getProjectConfig()->getTransparentMargins();
    const int L = m.left(), T = m.top(), R = m.right(), B = m.bottom();
    QPainter painter(this);
    if (!m_warningImage.isNull()) {
        // The icon is drawn at half its pixel size.
        const QSize logical = m_warningImage.size() / 2;
        QBaseImageDraw::drawImage(painter, QRect(QPoint(L + 30, L + 42), logical), QRect(QPoint(0, 0), logical),
                                  m_warningImage);
    }
    if (!m_frameImage.isNull()) {
        // The frame sits 5 px outside the list on each side and starts below the icon's drawn
        // height. With no icon loaded that height is 0, so the frame starts at L + 57.
        const QRect frame(QPoint(L + 30, L + m_warningImage.height() / 2 + 57),
                          QPoint(width() - 1 - R - 30, L + height() - 1 - T - B - 65));
        QBaseImageDraw::drawBtnImageBg(painter, frame, m_frameImage, true);
    }
}
