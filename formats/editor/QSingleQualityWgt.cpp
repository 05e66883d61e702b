/*
 * Shows a label and three mutually exclusive radio buttons for the quality mode, each registered
 * in a button group under its FormatSetModel value as the button id. A user click is turned back
 * into a mode by OnRadioChange, stored in m_model and emitted through emitSetModelChange.
 * setCurModel checks a button from code and emits only when not silent. retranslateUi resets the
 * texts and the spacing, then lays out the row again, so it has to run after Init has created the
 * controls.
 */
#include "formats/editor/QSingleQualityWgt.h"

#include "foundation/settings/QRNProjectSetting.h"
#include "widgets/controls/QRNRadioButton.h"
#include "widgets/windows/QRNInitStyleManager.h"

#include <QButtonGroup>
#include <QLabel>

using namespace MEDIA_FORMAT;

QSingleQualityWgt::QSingleQualityWgt(QWidget* parent)
    : QRNWidget(parent)
{
    Init();
    setBackgrounColor(Qt::transparent);
}

QSingleQualityWgt::~QSingleQualityWgt() = default;

void QSingleQualityWgt::Init()
{
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    m_label = new QLabel(this);
    m_btnHigh = new QRNRadioButton(this);
    m_btnCustom = new QRNRadioButton(this);
    m_btnSmall = new QRNRadioButton(this);
    // The group ids are the enum values themselves, so OnRadioChange can cast the clicked id
    // straight back to a FormatSetModel.
    m_group->addButton(m_btnHigh, HighQualityModel);
    m_group->addButton(m_btnCustom, CustomModel);
    m_group->addButton(m_btnSmall, SmallSizeModel);

    QRNInitStyleManager::InitStyle(m_label, RN_UI::CS_Label, QString(), QStringLiteral("QSingleQualityWgt::label"));
    for (QRNRadioButton* button : {m_btnHigh, m_btnCustom, m_btnSmall})
        QRNInitStyleManager::InitStyle(button, RN_UI::CS_RadioButton, QString(), QStringLiteral("QSingleQualityWgt::radio"));
    connect(m_group, &QButtonGroup::idClicked, this, &QSingleQualityWgt::OnRadioChange);
    retranslateUi();
}

void QSingleQualityWgt::retranslateUi()
{
    m_label->setText(tr("Quality:"));
    m_btnHigh->setText(tr("High Quality"));
    m_btnSmall->setText(tr("Small Size"));
    m_btnCustom->setText(tr("Custom"));
    for (QRNRadioButton* button : {m_btnHigh, m_btnCustom, m_btnSmall})
        button->adjustSize();
    // The step between button origins is measured after the buttons were resized to their new
    // texts. For German it grows from 110 to 124 px, which moves Custom to x = 77 + 124 = 201 and
    // Small Size to x = 325.
    m_spacing = QRNProjectSetting::getLanguageType() == RN_PRO::German ? 124 : 110;
    resetControlLocation();
}

void QSingleQualityWgt::resetControlLocation()
{
    // This centres the buttons vertically in the widget's current height, so the method has to run
    // again after a resize.
    const int top = (height() - m_btnHigh->height()) / 2;
    m_btnHigh->move(77, top);
    m_btnCustom->move(m_btnHigh->x() + m_spacing, top);
    m_btnSmall->move(m_btnCustom->x() + m_spacing, top);
    m_label->adjustSize();
    // The label's right edge ends 10 px left of the first button, and the label is centred on the
    // button's height.
    m_label->move(m_btnHigh->x() - 10 - m_label->width(), top + (m_btnHigh->height() - m_label->height()) / 2);
}

void QSingleQualityWgt::OnRadioChange(int id)
{
    m_model = FormatSetModel(id);
    emit emitSetModelChange(m_model);
}

void QSingleQualityWgt::setCurModel(FormatSetModel model, bool silent)
{
    m_model = model;
    // m_model is updated even when no button is registered for the mode. setChecked does not emit
    // idClicked, so a silent call reaches nobody.
    QAbstractButton* button = m_group->button(model);
    if (!button)
        return;
    button->setChecked(true);
    if (!silent)
        emit emitSetModelChange(model);
}
