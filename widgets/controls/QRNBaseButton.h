/*
 * Declares the program's push button, which mixes the strip painter into the toolkit button and
 * adds mouse signals that carry the press x inside the button.
 */
#pragma once

#include "widgets/controls/QRNBaseButtonDraw.h"

#include <QPushButton>

// The program's push button: painted from a state strip when one is set, else by the toolkit.
class QRNBaseButton : public QPushButton, public QRNBaseButtonDraw
{
    Q_OBJECT
public:
    explicit QRNBaseButton(QWidget* parent = nullptr);
    ~QRNBaseButton() override;

    // Runs the toolkit's click, which presses and releases the button and emits clicked, as a
    // mouse click would.
    void seedClick();

public slots:
    void addItemCount();

signals:
    // The int is the x of the last left press, measured from the button's left edge.
    void mouseMove(QMouseEvent* event, int pressX);
    void mouseDown(QMouseEvent* event, int pressX);
    void mouseRelease(QMouseEvent* event, int pressX);
    void mouseEnter(QEvent* event);
    void mouseLeave(QEvent* event);

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};
