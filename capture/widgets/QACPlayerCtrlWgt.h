#pragma once

#include "frame/player/QXBPlayerCtrlWgt.h"

class QDownWgt;

// The play dialog's control bar: no full-screen buttons, a fixed-size volume popup, and the
// progress slider stretched between Next and the time label.
class QACPlayerCtrlWgt : public QXBPlayerCtrlWgt
{
    Q_OBJECT

public:
    explicit QACPlayerCtrlWgt(QWidget* parent = nullptr);

    QDownWgt* volumeDlg() const { return m_volumeDlg; }
    QWidget* volumeButton() const;
    QWidget* seekSlider() const;
    QWidget* timeLabel() const;
    QWidget* nextButton() const;

    void onBtnVolume() override;
    void resetControlLocation() override;
};
