#pragma once

#include "foundation/settings/QRNProLanguageSetting.h"
#include "frame/dialogs/QRNStandardDialog.h"

#include <QList>

class QBasePreferWgt;
class QRNTabScrollView;
class QRNTranslator;

// The preferences: a strip of page tabs on the left, the pages on the right, Reset All, Cancel
// and Apply below. Apply writes every page into the settings; the dialog carries its own
// translator so that it can show another language while it is open.
class QPreferencesDlg : public QRNStandardDialog
{
    Q_OBJECT
public:
    explicit QPreferencesDlg(QWidget* parent = nullptr);
    ~QPreferencesDlg() override;

    void retranslateUi() override;
    void resetControlLocation() override;

    void addPreferWgt(QBasePreferWgt* page, const QString& icon, bool flag);
    void addFinishWgt();

    QRNTabScrollView* pageView() const { return m_view; }
    QRNBaseButton* applyButton() const { return m_btnApply; }
    QRNBaseButton* cancelButton() const { return m_btnCancel; }
    QRNBaseButton* resetButton() const { return m_btnReset; }

public slots:
    void OnBtnOk();
    void OnBtnResetAll();
    bool setLanguge(RN_PRO::LanguageType type);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRNTabScrollView* m_view = nullptr;
    QRNBaseButton* m_btnApply = nullptr;
    QRNBaseButton* m_btnCancel = nullptr;
    QRNBaseButton* m_btnReset = nullptr;
    QRNTranslator* m_translator = nullptr;
    QList<QBasePreferWgt*> m_pages;
};
