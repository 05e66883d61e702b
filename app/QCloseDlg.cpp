/*
 * Builds the dialog that asks what closing the main window does. The Minimize and Exit radios are
 * kept mutually exclusive by the dialog itself rather than by the toolkit. OK accepts the dialog,
 * and the close button closes it without accepting. The first choice comes from the project's
 * common configuration. After the dialog ends, callers read the outcome through isCloseDlg and
 * isNoShowThisDlg. resetControlLocation lays the controls out and does nothing until InitCtrl has
 * made them.
 */
#include "app/QCloseDlg.h"

#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QBaseCommonAppConfigure.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "frame/style/QInitCtrlStyle.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/controls/QRNCheckBox.h"
#include "widgets/controls/QRNRadioButton.h"

namespace {
const int kWidth = 338;
const int kHeight = 188;

// The setting means "minimise to the tray" wherever the preferences show it.
bool closeMinimizes()
{
    // The project's data configuration may be of another type. The cast then yields null, and a
    // default-constructed configuration's value decides the first choice.
    auto* settings = dynamic_cast<QBaseCommonAppConfigure*>(QRNProjectSetting::projectInstance()->getProDataConfig());
    return settings ? settings->bc_auto_close_min : QBaseCommonAppConfigure().bc_auto_close_min;
}
}

QCloseDlg::QCloseDlg(QWidget* parent)
    : QRNStandardDialog(parent)
{
    QInitCtrlStyle::InitBg2(this);
    setFixedSize(kWidth, kHeight);
    InitCtrl();
}

void QCloseDlg::Init()
{
    QInitCtrlStyle::InitBg2(this);
    setFixedSize(kWidth, kHeight);
}

void QCloseDlg::InitCtrl()
{
    addCloseBtn(QRNProjectPath::getResourcePath("/image/btn_close.png"), true);
    addMinBtn(QRNProjectPath::getResourcePath("/image/btn_min.png"), true);
    addMaxBtn(QRNProjectPath::getResourcePath("/image/btn_max.png"), true);

    m_radioMin = new QRNRadioButton(this);
    QInitCtrlStyle::InitRadio(m_radioMin);
    m_radioMin->setText(tr("Minimize to Tray"));
    m_radioMin->adjustSize();
    m_radioExit = new QRNRadioButton(this);
    QInitCtrlStyle::InitRadio(m_radioExit);
    m_radioExit->setText(tr("Exit"));
    m_radioExit->adjustSize();
    // The dialog keeps the pair exclusive itself, so a click on the checked one keeps it.
    m_radioMin->setAutoExclusive(false);
    m_radioExit->setAutoExclusive(false);

    m_btnOk = new QRNBaseButton(this);
    QInitCtrlStyle::InitRNButton1(m_btnOk, 80, 25);
    m_btnOk->setText(tr("OK"));

    m_checkBox = new QRNCheckBox(this);
    QInitCtrlStyle::InitCheckBox(m_checkBox);
    m_checkBox->setText(tr("Don't show this message again"));
    QInitCtrlStyle::InitFont(m_checkBox, 12, false);
    m_checkBox->resize(190, 40);

    // Exit is checked when the stored setting is not to minimise. setSelectCloseRadio sets both
    // radios, so exactly one ends up checked.
    setSelectCloseRadio(!closeMinimizes());

    connect(m_btnClose, &QRNBaseButton::clicked, this, &QDialog::close);
    connect(m_btnOk, &QRNBaseButton::clicked, this, &QDialog::accept);
    // Both radios share one slot, which tells them apart by the sender.
    connect(m_radioMin, &QRNRadioButton::clicked, this, &QCloseDlg::OnClickRadio);
    connect(m_radioExit, &QRNRadioButton::clicked, this, &QCloseDlg::OnClickRadio);
}

void QCloseDlg::setSelectCloseRadio(bool exit)
{
    m_radioExit->setChecked(exit);
    m_radioMin->setChecked(!exit);
}

bool QCloseDlg::isCloseDlg() const
{
    // Reads as not Exit while the radio does not exist.
    return m_radioExit && m_radioExit->isChecked();
}

bool QCloseDlg::isNoShowThisDlg() const
{
    return m_checkBox && m_checkBox->checkState() == Qt::Checked;
}

void QCloseDlg::OnClickRadio()
{
    auto* clicked = qobject_cast<QRNRadioButton*>(sender());
    if (!clicked)
        return;
    // Clicking a radio that is already checked would uncheck it, since auto-exclusion is off.
    // Re-checking the clicked one here undoes that, and clicking Exit also unchecks Minimize.
    setSelectCloseRadio(clicked == m_radioExit);
}

void QCloseDlg::resetControlLocation()
{
    QRNStandardDialog::resetControlLocation();
    if (!m_radioMin)
        return;
    const int w = width(), h = height();
    // Centres the two radios in the space above a 100-pixel band, then moves them 31 pixels down.
    // For example, h = 188 with two 20-pixel radios gives (188-20-20-100)/2+31 = 55.
    m_radioMin->move(45, (h - m_radioMin->height() - m_radioExit->height() - 100) / 2 + 31);
    m_radioExit->move(m_radioMin->x(), m_radioMin->geometry().bottom() + 10);
    // The checkbox and OK are each centred in a 50-pixel band that starts 59 pixels above the
    // bottom edge.
    m_checkBox->move(29, h - 59 + (50 - m_checkBox->height()) / 2);
    m_btnOk->move(w - m_btnOk->width() - 29, h - 59 + (50 - m_btnOk->height()) / 2);
}
