/*
 * Declares the drawn main-window base; unlike QRNDialog it has no setVisible override, so no
 * window surface is set up around showing.
 */
#pragma once

#include "widgets/windows/QBaseDrawWidget.h"

#include <QMainWindow>

// The drawn main window base.
class QRNMainWindow : public QMainWindow, public QBaseDrawWidget
{
    Q_OBJECT
public:
    // Passes itself to the mix-in as the window to draw, with MainWindowType.
    explicit QRNMainWindow(QWidget* parent = nullptr);
    ~QRNMainWindow() override;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, long* result) override;
};
