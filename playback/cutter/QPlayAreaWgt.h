#pragma once

#include "widgets/windows/QRNWidget.h"

#include <QRect>

class QPlayerCtrlWgt;
class QTLPlayManager;
class QTLPlayerWgt;

// The strip under the cutter's timeline: the control bar fills it, the player behind it is
// hidden (only its sound is heard).
class QPlayAreaWgt : public QRNWidget
{
    Q_OBJECT

public:
    explicit QPlayAreaWgt(QWidget* parent = nullptr);
    ~QPlayAreaWgt() override;

    void setTLPlayManager(QTLPlayManager* manager);
    QTLPlayerWgt* TLPlayerObject() const { return mPlayerWgt; }
    QPlayerCtrlWgt* PlayerCtrlWgt() const { return mPlayerCtrlWgt; }
    void resetControlLocation() override;
    void saveLocation();

public slots:
    void playFullScreen();
    void playExitFullScreen();
    void onPlayerOpenStart();

private:
    void Init();

    QTLPlayerWgt* mPlayerWgt = nullptr;
    QPlayerCtrlWgt* mPlayerCtrlWgt = nullptr;
    QRect mSaveRect;
};
