#pragma once

#include "widgets/windows/QRNDialog.h"

#include <QList>

class QRNBaseButton;

// Base of the program's dialogs: a drawn frameless dialog with up to three title-bar buttons
// in its top left corner and a row of bottom buttons, chosen by a policy, laid out from the
// right edge. Dialogs give the buttons their texts and connect their clicks themselves.
class QRNStandardDialog : public QRNDialog
{
    Q_OBJECT
public:
    // Bits of a button policy; each bottom button carries its own value as user variant.
    enum bottomBtnPolicy { CancelBtn = 1, OkBtn = 2, ExtraBtn = 4 };

    explicit QRNStandardDialog(QWidget* parent = nullptr);
    ~QRNStandardDialog() override;

    virtual void retranslateUi();
    virtual void addCloseBtn(const QString& image, bool visible);
    virtual void addMinBtn(const QString& image, bool visible);
    virtual void addMaxBtn(const QString& image, bool visible);
    virtual void addRestoreBtn(const QString& image, bool visible);
    virtual void setTransDlg(bool translucent);
    void resetControlLocation() override;
    virtual void resetBottomBtnLocation();

    // Replaces every bottom button by Cancel and OK for the bits of the policy.
    void setButtonPolicy(int policy);
    QRNBaseButton* createPolicyBtn(int policy);
    QRNBaseButton* addButton();
    QRNBaseButton* getPolicyBtn(int policy) const;
    // True puts OK before Cancel, so that Cancel is rightmost.
    void setCancelOkLocat(bool okFirst);
    void setBtnOffest(int x, int y);

    bool isTransDlg() const { return m_transDlg; }
    QList<QRNBaseButton*> bottomButtons() const { return m_bottomBtns; }
    QRNBaseButton* closeButton() const { return m_btnClose; }
    QRNBaseButton* minButton() const { return m_btnMin; }
    QRNBaseButton* maxButton() const { return m_btnMax; }
    QRNBaseButton* restoreButton() const { return m_btnRestore; }

protected:
    QRNBaseButton* titleBarButton(QRNBaseButton*& slot, const QString& image, bool visible);

    QRNBaseButton* m_btnClose = nullptr;
    QRNBaseButton* m_btnMin = nullptr;
    QRNBaseButton* m_btnMax = nullptr;
    QRNBaseButton* m_btnRestore = nullptr;
    bool m_transDlg = true;
    QList<QRNBaseButton*> m_bottomBtns;
    bool m_okFirst = true;
};
