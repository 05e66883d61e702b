#pragma once

#include "widgets/windows/QRNWidget.h"

#include <QImage>
#include <QRect>

class QPaintEvent;
class QTLPlayControl;

// The split button that rides on the play line over the track area. The overlay creates it
// hidden and lets the mouse pass through it: the split button's filter on the track view
// does the hit testing and only tells this widget how to look.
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

    // A strip of four frames (normal, hover, pressed, disabled) at twice the drawn size.
    void setButtonImage(QString path);
    void setPlayControl(QTLPlayControl* playControl);
    QTLPlayControl* playControl();
    void setBtnState(QBtnState state);
    int btnState();
    void setBtnPos(int x, int y);
    QRect getDrawRect();
    void setCutEnable(bool enable);
    bool cutEnable();
    // Centres the button on the play line and keeps it inside the widget.
    void calcBtnPostion();
    // The play line's x in widget coordinates; 0 without a play control.
    int playLineX();

public slots:
    void playTimeRefresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    int m_x = 0;
    int m_y = 0;
    int m_width = 20;
    int m_height = 40;
    int m_state = Normal;
    QTLPlayControl* m_playControl = nullptr;
    bool m_cutEnable = false;
};
