#pragma once

#include "frame/dialogs/QRNStandardDialog.h"

class QPlayerAreaWgt;
class QShortcut;

// A small modal window that plays one captured recording, with Previous and Next relayed to
// the list that opened it.
class QPlayDlg : public QRNStandardDialog
{
    Q_OBJECT

public:
    explicit QPlayDlg(QWidget* parent = nullptr);
    ~QPlayDlg() override;

    QPlayerAreaWgt* playerArea() const { return m_area; }
    void setDlgTitle(const QString& title);
    void resetControlLocation() override;

signals:
    void emitBtnNextClicked();
    void emitBtnPreClicked();

public slots:
    bool Play(const QString& path);
    void OnStopPlay();
    void setPlayNextEnable(bool enable);
    void setPlayPreviousEnable(bool enable);
    void OnScreenFull();
    void OnScreenExitFull();
    void OnShortPlay();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPlayerAreaWgt* m_area = nullptr;
    QShortcut* m_spaceKey = nullptr;
};
