/*
 * Builds a notice box on QRNMessageBox. The constructor applies the window style, then creates,
 * styles and sizes an OK button, a Cancel button and a remind check box, hands the check box to
 * the base box and makes OK the default. OK accepts the dialog, Cancel closes it, and each toggle
 * of the check box is copied into m_checked. After the base lays out its controls,
 * resetControlLocation puts OK at the bottom right and Cancel to its left.
 */
#include "widgets/windows/QXBNoteMessageBox.h"

#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNCheckBox.h"
#include "widgets/windows/QRNInitStyleManager.h"

QXBNoteMessageBox::QXBNoteMessageBox(QWidget* parent)
    : QRNMessageBox(parent)
{
    Init();
    InitCtrl();
}

QXBNoteMessageBox::~QXBNoteMessageBox() = default;

void QXBNoteMessageBox::Init()
{
    QRNInitStyleManager::InitStyle(this, RN_UI::CS_Window, QStringLiteral("STYLE_MESSAGE_DLG"),
                                   QStringLiteral("QXBNoteMessageBox::Init()"));
}

void QXBNoteMessageBox::InitCtrl()
{
    m_okButton = new QRNBaseButton(this);
    m_cancelButton = new QRNBaseButton(this);
    m_remindCheckBox = new QRNCheckBox(this);
    m_cancelButton->setText(tr("Cancel"));
    m_remindCheckBox->setText(tr("Don't remind me again."));

    const QString note = QStringLiteral("QXBNoteMessageBox::InitCtrl");
    QRNInitStyleManager::InitStyle(m_okButton, RN_UI::CS_Button, QStringLiteral("BUTTON_STRESS"), note);
    QRNInitStyleManager::InitStyle(m_remindCheckBox, RN_UI::CS_CheckBox, QString(), note);
    QRNInitStyleManager::InitStyle(m_cancelButton, RN_UI::CS_Button, QString(), note);

    // Set after InitStyle, so the 12 px font and grey text replace what the check box style gave
    // it.
    QFont font = m_remindCheckBox->font();
    font.setPixelSize(12);
    m_remindCheckBox->setFont(font);
    QPalette palette = m_remindCheckBox->palette();
    palette.setColor(QPalette::WindowText, QColor(102, 102, 102));
    m_remindCheckBox->setPalette(palette);

    m_okButton->resize(66, 25);
    m_cancelButton->resize(66, 25);

    setCheckBox(m_remindCheckBox);
    m_remindCheckBox->adjustSize();

    m_okButton->setText(tr("OK"));
    m_cancelButton->setText(tr("Cancel"));

    // Drawn as the stressed button: the one Return presses.
    setDefaultButton(m_okButton);
    connect(m_okButton, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &QWidget::close);
    // Keeps m_checked in step with the user's clicks, so getChecked never has to read the check
    // box.
    connect(m_remindCheckBox, &QAbstractButton::toggled, this, &QXBNoteMessageBox::OnBtnChecked);
}

void QXBNoteMessageBox::setMessageIcon(QRNMessageBox::Icon icon) { QRNMessageBox::setMessageIcon(icon); }
void QXBNoteMessageBox::setMessage(const QString& message) { QRNMessageBox::setMessage(message); }
void QXBNoteMessageBox::setBtnOkText(const QString& text) { m_okButton->setText(text); }
void QXBNoteMessageBox::setShowBtnCancel(bool show) { m_cancelButton->setVisible(show); }
bool QXBNoteMessageBox::getChecked() const { return m_checked; }

void QXBNoteMessageBox::setChecked(bool checked)
{
    m_checked = checked;
    m_remindCheckBox->setChecked(checked);
}

QString QXBNoteMessageBox::strCheck() const { return m_checkText; }

void QXBNoteMessageBox::setStrCheck(const QString& text)
{
    // Only text set here is kept: strCheck is empty until the first call, though the check box
    // shows its constructor text.
    m_checkText = text;
    m_remindCheckBox->setText(text);
    m_remindCheckBox->adjustSize();
}

QRNBaseButton* QXBNoteMessageBox::okButton() const { return m_okButton; }
QRNBaseButton* QXBNoteMessageBox::cancelButton() const { return m_cancelButton; }
QRNCheckBox* QXBNoteMessageBox::remindCheckBox() const { return m_remindCheckBox; }

void QXBNoteMessageBox::OnBtnChecked(bool checked)
{
    m_checked = checked;
}

void QXBNoteMessageBox::resetControlLocation()
{
    QRNMessageBox::resetControlLocation();
    // Before InitCtrl has made the buttons, only the base layout is done.
    if (!m_okButton)
        return;
    const QMargins m = getTransparentMg();
    // OK sits 20 px inside the right margin, centred in a 50 px band above the bottom margin. With
    // a 400×200 box, right and bottom margins of 10 and a 66×25 button, x = 400-66-10-20 = 304 and
    // y = 200-10-50+12 = 152; Cancel then goes to x = 304-66-10 = 228.
    m_okButton->move(width() - m_okButton->width() - m.right() - 20,
                     height() - m.bottom() - 50 + (50 - m_okButton->height()) / 2);
    m_cancelButton->move(m_okButton->x() - m_cancelButton->width() - 10, m_okButton->y());
}

void QXBNoteMessageBox::drawMessage(QPainter* painter) { QRNMessageBox::drawMessage(painter); }
void QXBNoteMessageBox::showEvent(QShowEvent* event) { QRNMessageBox::showEvent(event); }
void QXBNoteMessageBox::paintEvent(QPaintEvent* event) { QRNMessageBox::paintEvent(event); }
