#pragma once

#include "frame/dialogs/QRNStandardDialog.h"

class QRNBaseButton;
class QRNCheckBox;
class QRNRadioButton;

// Asks what closing the main window does, minimise to the tray or exit, with a box to stop
// asking.
class QCloseDlg : public QRNStandardDialog
{
    Q_OBJECT
public:
    explicit QCloseDlg(QWidget* parent = nullptr);

    void Init();
    void InitCtrl();
    void resetControlLocation() override;

    // True checks Exit, false Minimize.
    void setSelectCloseRadio(bool exit);
    bool isCloseDlg() const;
    // Only a fully checked box counts.
    bool isNoShowThisDlg() const;

    QRNRadioButton* minimizeRadio() const { return m_radioMin; }
    QRNRadioButton* exitRadio() const { return m_radioExit; }
    QRNBaseButton* okButton() const { return m_btnOk; }
    QRNCheckBox* checkBox() const { return m_checkBox; }

public slots:
    void OnClickRadio();

private:
    QRNRadioButton* m_radioMin = nullptr;
    QRNRadioButton* m_radioExit = nullptr;
    QRNBaseButton* m_btnOk = nullptr;
    QRNCheckBox* m_checkBox = nullptr;
};
