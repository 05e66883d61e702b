#pragma once

#include "widgets/controls/QRNBaseButton.h"

class QBasePreferWgt;

// A tab button that names its preference page.
class QPreferBtn : public QRNBaseButton
{
    Q_OBJECT
public:
    explicit QPreferBtn(QWidget* parent = nullptr);

    void setPreferWgt(QBasePreferWgt* page, bool flag);
    QBasePreferWgt* preferWgt() const;
    virtual void retranslateUi();

private:
    QBasePreferWgt* m_page = nullptr;
    bool m_flag = false;
};
