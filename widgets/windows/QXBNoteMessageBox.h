#pragma once

#include "widgets/windows/QRNMessageBox.h"

class QRNBaseButton;
class QRNCheckBox;

// A message box for notices the user may silence: OK, optional Cancel and a
// "Don't remind me again." check box whose state the caller keeps as a setting.
class QXBNoteMessageBox : public QRNMessageBox
{
    Q_OBJECT
public:
    explicit QXBNoteMessageBox(QWidget* parent = nullptr);
    ~QXBNoteMessageBox() override;

    void setMessageIcon(QRNMessageBox::Icon icon);
    void setMessage(const QString& message);
    void setBtnOkText(const QString& text);
    void setShowBtnCancel(bool show);
    bool getChecked() const;
    void setChecked(bool checked);
    QString strCheck() const;
    void setStrCheck(const QString& text);

    QRNBaseButton* okButton() const;
    QRNBaseButton* cancelButton() const;
    QRNCheckBox* remindCheckBox() const;

public slots:
    void OnBtnChecked(bool checked);

protected:
    void resetControlLocation() override;
    void drawMessage(QPainter* painter) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Init();
    void InitCtrl();

    QRNBaseButton* m_okButton = nullptr;
    QRNBaseButton* m_cancelButton = nullptr;
    QRNCheckBox* m_remindCheckBox = nullptr;
    QString m_checkText;
    bool m_checked = false;
};
