/*
 * Builds the General preferences page and moves its values between the settings record and the
 * controls. The constructor reads the record once into the m_loaded fields and shows them;
 * saveSetting later writes back only the values whose controls differ from those loaded, emitting
 * a signal for most of them. A language chosen by the user is applied at once through
 * languageChange, while the reset button only sets a flag that saveSetting acts on. retranslateUi
 * reapplies every text and then lays the page out again, since text widths change.
 */
#include "frame/preferences/GeneralWidget.h"

#include "analytics/QCaptureGADelegate.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "frame/style/QInitCtrlStyle.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNCheckBox.h"
#include "widgets/controls/QRNSDComboBox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSignalBlocker>

namespace {
QString languageList()
{
    return QRNProjectPath::getResourcePath(QString()) + QStringLiteral("/Language/Language.xml");
}

// Makes a 22-pixel-high combo box whose button starts at buttonLeft, so width 110 with buttonLeft
// 88 leaves the button the last 22 pixels.
QRNSDComboBox* combo(QWidget* parent, int width, int buttonLeft)
{
    auto* box = new QRNSDComboBox(parent);
    QInitCtrlStyle::InitRNSDCombox(static_cast<void*>(box));
    box->resize(width, 22);
    box->setBtnMargins(buttonLeft, -1, 0, 0);
    QInitCtrlStyle::InitFont(box, 12, false);
    return box;
}

QRNCheckBox* switchBox(QWidget* parent)
{
    auto* box = new QRNCheckBox(parent);
    QInitCtrlStyle::InitCheckBox1(box);
    QInitCtrlStyle::InitFont(box, 12, false);
    return box;
}
}

GeneralWidget::GeneralWidget(QWidget* parent)
    : QBasePreferWgt(parent)
{
    addTitleLab(getTagName(), 12);
    const QString resources = QRNProjectPath::getResourcePath(QString());
    m_labLanguage = new QLabel(this);
    QInitCtrlStyle::InitLabel(m_labLanguage, 12, false);
    m_cmbLanguage = combo(this, 110, 88);
    m_chkUpdate = switchBox(this);
    m_chkStartup = switchBox(this);
    m_chkLog = switchBox(this);
    m_btnReset = new QRNBaseButton(this);
    QInitCtrlStyle::InitRNButton(m_btnReset, 180, 25);
    m_btnReset->setButtonImage(resources + QStringLiteral("/image/Preferences/btn_reset_popup.png"), true);
    m_btnReset->resize(180, 25);
    QInitCtrlStyle::InitFont(m_btnReset, 12, false);
    m_btnTip = new QRNBaseButton(this);
    m_btnTip->setButtonImage(resources + QStringLiteral("/image/common/btn_tip.png"), false);
    // Built for the close behaviour, which this program does not offer.
    m_labClose = new QLabel(this);
    QInitCtrlStyle::InitLabel(m_labClose, 12, false);
    m_labClose->hide();
    m_cmbClose = combo(this, 120, 98);
    m_cmbClose->addItems({trText("Exit"), trText("Minimize to Tray")});
    m_cmbClose->hide();

    m_cmbLanguage->addItems(QRNProjectSetting::GetLanguage(languageList()));
    // Without a settings record the header's defaults stay in the m_loaded fields. findText gives
    // -1 for a language not in the list, which qMax turns into the first entry.
    if (QProjectSetting* s = projectSettings()) {
        m_loadedLanguage = qMax(0, m_cmbLanguage->findText(s->sc_display_language));
        m_loadedUpdate = s->bc_auto_update;
        m_loadedCloseIndex = s->bc_auto_close_min ? 1 : 0;
        m_loadedLog = s->bc_show_logs;
        m_loadedStartup = s->b_auto_startup;
    }
    m_cmbLanguage->setCurrentIndex(m_loadedLanguage);
    m_chkUpdate->setChecked(m_loadedUpdate);
    m_cmbClose->setCurrentIndex(m_loadedCloseIndex);
    m_chkLog->setChecked(m_loadedLog);
    m_chkStartup->setChecked(m_loadedStartup);
    // activated fires only on a user's choice, not on setCurrentIndex, so loading the values above
    // triggers no language change.
    connect(m_cmbLanguage, QOverload<int>::of(&QComboBox::activated), this, &GeneralWidget::languageChange);
    connect(m_btnReset, &QRNBaseButton::clicked, this, &GeneralWidget::OnBtnReset);
    retranslateUi();
}

QString GeneralWidget::getTagName()
{
    return trText("General");
}

int GeneralWidget::getWgtHeight()
{
    return 240;
}

bool GeneralWidget::getChangeLanguage()
{
    // Compared with the index shown at construction, not with the stored setting.
    return m_cmbLanguage->currentIndex() != m_loadedLanguage;
}

void GeneralWidget::retranslateUi()
{
    QBasePreferWgt::retranslateUi();
    {
        // The blocker keeps clear and addItems from emitting index changes while the items are
        // rebuilt; the saved index is restored afterwards.
        const QSignalBlocker blocker(m_cmbClose);
        const int index = m_cmbClose->currentIndex();
        m_cmbClose->clear();
        m_cmbClose->addItems({trText("Exit"), trText("Minimize to Tray")});
        m_cmbClose->setCurrentIndex(index);
    }
    QInitCtrlStyle::InitLabelTextSize(m_labLanguage, 300, trText("Language:"), Qt::ElideMiddle);
    QInitCtrlStyle::InitLabelTextSize(m_labClose, 300, trText("When close the main interface:"), Qt::ElideMiddle);
    m_chkUpdate->setText(trText("Check for updates automatically"));
    m_chkStartup->setText(trText("Launch the program upon computer startup"));
    m_chkLog->setText(trText("Enabling log"));
    const QString reset = trText("Restore all popup reminders");
    QInitCtrlStyle::InitBtnRetranslate(m_btnReset, 180, reset, false, RN_UI::CS_Button, 16);
    // The tip quotes the reset button's own translated label through %1.
    m_btnTip->setToolTip(trText("Clicking on \"%1\" will restore all popups \nthat you have set to no longer be reminded.").arg(reset));
    resetControlLocation();
}

void GeneralWidget::languageChange(int)
{
    // Looks up the entry for the shown language name, makes it the current language type and emits
    // its enum, or English when there is no language settings object.
    const QRNLanguageItem language = QRNProjectSetting::GetLanguageFile(languageList(), m_cmbLanguage->currentText());
    QRNProjectSetting::setLanguageType(language.name);
    QRNProLanguageSetting* languages = QRNProjectSetting::projectInstance()->getProLangSetting();
    emit sendLanguageType(languages ? languages->getTypeForLangName(language.name) : RN_PRO::English);
}

void GeneralWidget::OnBtnReset()
{
    QCaptureGADelegate::sendClickReminder();
    // Only records the request; the next saveSetting resets the warnings and clears the flag, so a
    // later save does not reset them again.
    m_resetRequested = true;
}

void GeneralWidget::saveSetting()
{
    QProjectSetting* s = projectSettings();
    if (!s)
        return;
    // Each value is written, and its signal emitted, only when the control differs from what was
    // loaded at construction.
    if (m_chkUpdate->isChecked() != m_loadedUpdate) {
        s->bc_auto_update = m_chkUpdate->isChecked();
        emit sendUpdate(m_chkUpdate->isChecked());
    }
    // Index 1 is the minimize choice; only whether that choice changed matters.
    if ((m_cmbClose->currentIndex() == 1) != (m_loadedCloseIndex == 1))
        s->bc_auto_close_min = m_cmbClose->currentIndex() == 1;
    if (getChangeLanguage()) {
        s->sc_display_language = m_cmbLanguage->currentText();
        emit emitLangugeChangeSet(true);
    }
    if (m_resetRequested) {
        QProjectSetting::resetAllWarning();
        m_resetRequested = false;
    }
    if (m_chkStartup->isChecked() != m_loadedStartup) {
        s->b_auto_startup = m_chkStartup->isChecked();
        emit emitAutoStartup(m_chkStartup->isChecked());
    }
    if (m_chkLog->isChecked() != m_loadedLog) {
        s->bc_show_logs = m_chkLog->isChecked();
        QCaptureGADelegate::sendClickEnableLog(m_chkLog->isChecked());
        emit emitLogEnable(m_chkLog->isChecked());
    }
}

void GeneralWidget::resetDefault()
{
    m_cmbClose->setCurrentIndex(1);
    m_cmbLanguage->setCurrentIndex(0);
    // setCurrentIndex does not fire activated, so languageChange is called directly to apply the
    // first language now; the other defaults reach the settings only on saveSetting.
    languageChange(0);
    m_chkUpdate->setChecked(true);
    m_chkStartup->setChecked(false);
    m_chkLog->setChecked(true);
}

void GeneralWidget::resetControlLocation()
{
    QBasePreferWgt::resetControlLocation();
    // m_btnTip is the last of the laid-out controls to be built, so the layout waits until all of
    // them exist.
    if (!m_btnTip)
        return;
    m_labLanguage->adjustSize();
    // Rows are 30 pixels apart: language at 30, the three switches at 60, 90 and 120, the reset
    // button and its tip at 150.
    m_labLanguage->move(30, rowY(30, m_labLanguage));
    m_cmbLanguage->move(m_labLanguage->geometry().right() + 8, rowY(30, m_cmbLanguage));
    int row = 60;
    for (QRNCheckBox* box : {m_chkUpdate, m_chkStartup, m_chkLog}) {
        box->adjustSize();
        box->move(30, rowY(row, box));
        row += 30;
    }
    m_btnReset->move(30, rowY(150, m_btnReset));
    m_btnTip->move(m_btnReset->geometry().right() + 8, rowY(150, m_btnTip));
}
