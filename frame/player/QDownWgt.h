#pragma once

#include "widgets/windows/QRNDialog.h"

// A frameless popup that hides itself as soon as its window loses activation; the flag tells
// whether it was opened from its button, so that the button's next click can close it.
class QDownWgt : public QRNDialog
{
    Q_OBJECT
public:
    explicit QDownWgt(QWidget* parent = nullptr);
    ~QDownWgt() override;

    bool isPopupDlg() const { return m_isPopupDlg; }
    void setIsPopupDlg(bool popup) { m_isPopupDlg = popup; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void emitFocusOut();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_isPopupDlg = false;
};
