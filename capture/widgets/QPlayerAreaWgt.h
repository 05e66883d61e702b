#pragma once

#include "capture/widgets/QProIndicatorDlg.h"
#include "widgets/windows/QRNWidget.h"

#include <QPointer>

class QACPlayerCtrlWgt;
class QBasePlayWidget;


// The play dialog's player view with its waveform strip above the control bar.
class QPlayerAreaWgt : public QRNWidget
{
    Q_OBJECT

public:
    explicit QPlayerAreaWgt(QWidget* parent = nullptr);
    ~QPlayerAreaWgt() override;

    QBasePlayWidget* player() const { return m_player; }
    QACPlayerCtrlWgt* playCtrl() const { return m_playCtrl; }
    // The "Loading..." indicator while the player opens a file, else null.
    QProIndicatorDlg* indicator() const { return m_indicator; }
    void Init();
    void resetControlLocation() override;

signals:
    void emitBtnNextClicked();
    void emitBtnPreClicked();

public slots:
    // Whether the player took the file.
    bool Play(const QString& path);
    void OnStopPlay();
    void saveLocation();
    void playShowFullScreen();
    void playExitFullScreen();
    void onPlayerOpenStart();
    void onPlayerOpenFinish();

private:
    void InitPlayer();
    void InitCtrl();

    QBasePlayWidget* m_player = nullptr;
    QACPlayerCtrlWgt* m_playCtrl = nullptr;
    QRect m_savedGeometry;
    QPointer<QProIndicatorDlg> m_indicator;
};
