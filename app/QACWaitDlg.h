#pragma once

#include "frame/dialogs/QRNStandardDialog.h"

#include <QTimer>

class QLabel;
class QProgressIndicator;
class QRNWidget;

// The borderless busy indicator shown while every recording is saved before the program
// ends. It has no button and ignores the keys that would close a dialog: only its owner
// closes it.
class QACWaitDlg : public QRNStandardDialog
{
    Q_OBJECT
public:
    explicit QACWaitDlg(QWidget* parent = nullptr);

    void Init();
    void InitBtn();
    void setProBgColor(const QColor& color);

    QRNWidget* panel() const { return m_panel; }
    QLabel* label() const { return m_label; }
    QProgressIndicator* indicator() const { return m_indicator; }

signals:
    void emitShowDlg();

public slots:
    void showTimer();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QTimer m_timer;
    QRNWidget* m_panel = nullptr;
    QLabel* m_label = nullptr;
    QProgressIndicator* m_indicator = nullptr;
};
