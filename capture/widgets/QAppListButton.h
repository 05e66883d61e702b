#pragma once

#include "capture/targets/QAppItem.h"
#include "widgets/controls/QRNBaseButton.h"

// The capture page's button that shows the chosen capture target and opens the popup list.
class QAppListButton : public QRNBaseButton
{
    Q_OBJECT

public:
    explicit QAppListButton(QWidget* parent = nullptr);

    bool hasNoApp() const { return m_noApp; }
    void retranslateUi();

public slots:
    void resetButton();
    void itemChange(const QAppItem& item);

private:
    bool m_noApp = true;
};
