/*
 * Gives derived dialogs two groups of buttons on top of QRNDialog. Title-bar buttons are made by
 * the add*Btn methods, each kept in its own pointer. Bottom buttons are kept in m_bottomBtns and
 * made by setButtonPolicy, createPolicyBtn or addButton. Each bottom button carries its policy
 * value as user variant, which getPolicyBtn searches. resetControlLocation places the title-bar
 * buttons in a row and then calls resetBottomBtnLocation, which lays the bottom list out from
 * right to left, so the order of the list decides the order on screen.
 */
#include "frame/dialogs/QRNStandardDialog.h"

#include "foundation/paths/QProjectConfig.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/windows/QRNInitStyleManager.h"

QRNStandardDialog::QRNStandardDialog(QWidget* parent)
    : QRNDialog(parent)
{
    // Starts with OK after Cancel. No bottom buttons exist yet, so only the flag changes and the
    // layout call returns at once.
    setStretchPolicy(StretchNone);
    setCancelOkLocat(false);
}

QRNStandardDialog::~QRNStandardDialog()
{
    delete m_btnClose;
    delete m_btnMin;
    delete m_btnMax;
    delete m_btnRestore;
    m_bottomBtns.clear();
}

void QRNStandardDialog::retranslateUi() {}

// Deletes any button already in the slot before making the new one, so calling an add method twice
// leaves a single button, and connections made to the old one are gone.
QRNBaseButton* QRNStandardDialog::titleBarButton(QRNBaseButton*& slot, const QString& image, bool visible)
{
    delete slot;
    slot = new QRNBaseButton(this);
    slot->setButtonImage(image, true);
    slot->setVisible(visible);
    return slot;
}

void QRNStandardDialog::addCloseBtn(const QString& image, bool visible)
{
    titleBarButton(m_btnClose, image, visible)->setToolTip(tr("Close"));
}

void QRNStandardDialog::addMinBtn(const QString& image, bool visible)
{
    // Minimize and maximize start disabled; a dialog that wants them enables them itself.
    titleBarButton(m_btnMin, image, visible)->setEnabled(false);
}

void QRNStandardDialog::addMaxBtn(const QString& image, bool visible)
{
    titleBarButton(m_btnMax, image, visible)->setEnabled(false);
}

void QRNStandardDialog::addRestoreBtn(const QString&, bool) {}

void QRNStandardDialog::setTransDlg(bool translucent)
{
    m_transDlg = translucent;
}

void QRNStandardDialog::setBtnOffest(int, int) {}

void QRNStandardDialog::resetControlLocation()
{
    QRNDialog::resetControlLocation();
    // Without translucent margins the row starts at (9, 6); with them it is shifted right by the
    // left margin and down by the top margin.
    int x = 9, y = 6;
    if (m_transDlg) {
        const QMargins margins = QProjectConfig::getProjectConfig()->getTransparentMargins();
        x = margins.left() + 8;
        y = margins.top() + 5;
    }
    QRNBaseButton* const buttons[] = {m_btnClose, m_btnMin, m_btnMax};
    // Close, minimize and maximize sit 20 px apart in that order: with x = 9 they land at 9, 29
    // and 49. A button that was never added leaves its place empty.
    for (int i = 0; i < 3; ++i) {
        if (buttons[i])
            buttons[i]->move(x + 20 * i, y);
    }
    resetBottomBtnLocation();
}

void QRNStandardDialog::resetBottomBtnLocation()
{
    if (m_bottomBtns.isEmpty())
        return;
    QProjectConfig* config = QProjectConfig::getProjectConfig();
    const QMargins margins = m_transDlg ? config->getTransparentMargins() : QMargins();
    const QRect valid = getValidRect();
    const int band = config->dlgBottom();
    // Walks from the last button to the first, placing each left of the previous one with a 16 px
    // gap, starting 20 px inside the right margin. Example: width 400, right margin 10 and two 75
    // px buttons put the last at x = 295 and the first at x = 204.
    int cursor = valid.width() - margins.right() - 20;
    for (int i = m_bottomBtns.size() - 1; i >= 0; --i) {
        QRNBaseButton* button = m_bottomBtns.at(i);
        const int x = cursor - button->width();
        // Centres the button vertically in the bottom band of dlgBottom height: a band of 50 and a
        // button of 25 leave 12 px above it.
        button->move(x, valid.height() - margins.bottom() - band + (band - button->height()) / 2);
        cursor = x - 16;
    }
}

void QRNStandardDialog::setButtonPolicy(int policy)
{
    qDeleteAll(m_bottomBtns);
    m_bottomBtns.clear();
    // Only the Cancel and OK bits make buttons. Their order in the list follows m_okFirst, and the
    // later one ends up rightmost.
    const int first = m_okFirst ? OkBtn : CancelBtn;
    const int second = m_okFirst ? CancelBtn : OkBtn;
    if (policy & first)
        createPolicyBtn(first);
    if (policy & second)
        createPolicyBtn(second);
    resetBottomBtnLocation();
}

QRNBaseButton* QRNStandardDialog::createPolicyBtn(int policy)
{
    auto* button = new QRNBaseButton(this);
    QRNInitStyleManager::InitStyle(button, RN_UI::CS_Button, QString(),
                                   QStringLiteral("QRNStandardDialog::btn:%1").arg(policy));
    // getPolicyBtn finds buttons by this value. Buttons from addButton all carry ExtraBtn, so only
    // the first of them can be found that way.
    button->setUserVariant(policy);
    button->show();
    m_bottomBtns.append(button);
    return button;
}

QRNBaseButton* QRNStandardDialog::addButton()
{
    return createPolicyBtn(ExtraBtn);
}

QRNBaseButton* QRNStandardDialog::getPolicyBtn(int policy) const
{
    for (QRNBaseButton* button : m_bottomBtns) {
        if (button->getUserVariant().toInt() == policy)
            return button;
    }
    return nullptr;
}

void QRNStandardDialog::setCancelOkLocat(bool okFirst)
{
    // Nothing is reordered when the requested order is already in place.
    if (okFirst == m_okFirst)
        return;
    m_okFirst = okFirst;
    QRNBaseButton* ok = getPolicyBtn(OkBtn);
    QRNBaseButton* cancel = getPolicyBtn(CancelBtn);
    // Reordering needs both buttons. The pair is moved to the end of the list, after any extra
    // buttons, so it stays at the right edge.
    if (ok && cancel) {
        m_bottomBtns.removeOne(ok);
        m_bottomBtns.removeOne(cancel);
        m_bottomBtns << (okFirst ? ok : cancel) << (okFirst ? cancel : ok);
    }
    resetBottomBtnLocation();
}
