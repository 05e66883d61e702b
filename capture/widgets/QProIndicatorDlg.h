/*
 * Declares the loading panel: a fixed-size frameless dialog holding a panel with a spinning
 * indicator and a label. It refuses Escape, Return and Enter, and emits emitShowDlg shortly after
 * each show.
 */
#pragma once

#include "frame/dialogs/QRNStandardDialog.h"

class QLabel;
class QProgressIndicator;
class QRNWidget;
class QTimer;

// The "Loading..." panel shown while the player opens a file; the keyboard cannot dismiss it.
class QProIndicatorDlg : public QRNStandardDialog
{
    Q_OBJECT

public:
    explicit QProIndicatorDlg(QWidget* parent = nullptr);
    ~QProIndicatorDlg() override;

    void setProBgColor(const QColor& color);
    void Init();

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
    void InitBtn();

    QRNWidget* m_panel = nullptr;
    QLabel* m_label = nullptr;
    QProgressIndicator* m_indicator = nullptr;
    // Single-shot; it has no Qt parent and is deleted by the destructor.
    QTimer* m_timer = nullptr;
};
