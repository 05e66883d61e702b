/*
 * Declares the Capturing page, which adds to the base page three steps that carry a
 * QCapturePreferInfo from the settings record to the controls and back, plus accessors for the two
 * number edits and the split combo.
 */
#pragma once

#include "frame/preferences/QBasePreferWgt.h"
#include "frame/preferences/QCapturePreferInfo.h"

class QLabel;
class QRNCheckBox;
class QRNLineEdit;
class QRNSDComboBox;

// The Capturing page: recordings deleted automatically and how recordings are split.
class QCapturePreferWgt : public QBasePreferWgt
{
    Q_OBJECT
public:
    explicit QCapturePreferWgt(QWidget* parent = nullptr);

    void retranslateUi() override;
    void saveSetting() override;
    QString getTagName() override;
    int getWgtHeight() override;
    void resetDefault() override;
    void resetControlLocation() override;

    // InitInfo fills from settings, refreshView shows an info, getInfoByView reads the controls;
    // all times in the info are microseconds.
    void InitInfo(QCapturePreferInfo& info);
    void getInfoByView(QCapturePreferInfo& info);
    void refreshView(const QCapturePreferInfo& info);

    QRNLineEdit* durationEdit() const { return m_editDuration; }
    QRNLineEdit* silenceEdit() const { return m_editSilence; }
    QRNSDComboBox* splitCombo() const { return m_cmbSplit; }

private:
    QRNLineEdit* numberEdit();

    QLabel* m_labDelete = nullptr;
    QLabel* m_labSplit = nullptr;
    QLabel* m_labSeconds = nullptr;
    QLabel* m_labMilliseconds = nullptr;
    QRNCheckBox* m_chkDuration = nullptr;
    QRNCheckBox* m_chkSilent = nullptr;
    QRNCheckBox* m_chkSilence = nullptr;
    QRNLineEdit* m_editDuration = nullptr;
    QRNLineEdit* m_editSilence = nullptr;
    QRNSDComboBox* m_cmbSplit = nullptr;
};
