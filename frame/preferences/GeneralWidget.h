/*
 * Declares the General page over the preferences base page: the base's virtual hooks, accessors
 * for its controls, and signals telling the program which settings were saved with new values. The
 * m_loaded fields keep the values read at construction, and saveSetting compares the controls
 * against them.
 */
#pragma once

#include "foundation/settings/QRNProLanguageSetting.h"
#include "frame/preferences/QBasePreferWgt.h"

class QLabel;
class QRNBaseButton;
class QRNCheckBox;
class QRNSDComboBox;

// The General page: language, update check, start at login, log, restoring the reminders.
class GeneralWidget : public QBasePreferWgt
{
    Q_OBJECT
public:
    explicit GeneralWidget(QWidget* parent = nullptr);

    void retranslateUi() override;
    void saveSetting() override;
    QString getTagName() override;
    int getWgtHeight() override;
    void resetDefault() override;
    void resetControlLocation() override;

    bool getChangeLanguage();

    QRNSDComboBox* languageCombo() const { return m_cmbLanguage; }
    QRNCheckBox* updateSwitch() const { return m_chkUpdate; }
    QRNCheckBox* startupSwitch() const { return m_chkStartup; }
    QRNCheckBox* logSwitch() const { return m_chkLog; }
    QRNBaseButton* resetButton() const { return m_btnReset; }

signals:
    void sendUpdate(bool on);
    void sendLanguageType(RN_PRO::LanguageType type);
    void emitLangugeChangeSet(bool changed);
    void emitAutoStartup(bool on);
    void emitLogEnable(bool on);

public slots:
    void OnBtnReset();
    void languageChange(int index);

private:
    QLabel* m_labLanguage = nullptr;
    QRNSDComboBox* m_cmbLanguage = nullptr;
    QRNCheckBox* m_chkUpdate = nullptr;
    QRNCheckBox* m_chkStartup = nullptr;
    QRNCheckBox* m_chkLog = nullptr;
    QRNBaseButton* m_btnReset = nullptr;
    QRNBaseButton* m_btnTip = nullptr;
    QLabel* m_labClose = nullptr;
    QRNSDComboBox* m_cmbClose = nullptr;

    // Defaults kept when no settings record exists: update on, close index 1, log on, startup off,
    // first language.
    bool m_loadedUpdate = true;
    int m_loadedCloseIndex = 1;
    bool m_loadedLog = true;
    bool m_loadedStartup = false;
    int m_loadedLanguage = 0;
    // Set by the reset button, acted on and cleared by saveSetting.
    bool m_resetRequested = false;
};
