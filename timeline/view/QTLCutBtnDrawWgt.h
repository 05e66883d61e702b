#pragma once

#include "widgets/windows/QRNWidget.h"

class QPaintEvent;
class QTLPlayControl;

// The split button that rides on the play line over the track area. The overlay creates it
// hidden and lets the mouse pass through it.
class QTLCutBtnDrawWgt : public QRNWidget
{
    Q_OBJECT

public:
    enum QBtnState
    {
        Normal = 0,
        Hover = 1,
        Pressed = 2,
        Disabled = 3
    };

    explicit QTLCutBtnDrawWgt(QWidget* parent = nullptr);
    ~QTLCutBtnDrawWgt() override;

    void setPlayControl(QTLPlayControl* playControl);

public slots:
    void playTimeRefresh();

protected:
    void paintEvent(QPaintEvent* event) override;
};
