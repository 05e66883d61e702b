#pragma once

#include "widgets/windows/QBaseDrawWidget.h"

#include <QDialog>

// A drawn frameless dialog: movable by its top strip, resizable by its grips.
class QRNDialog : public QDialog, public QBaseDrawWidget
{
    Q_OBJECT
public:
    explicit QRNDialog(QWidget* parent = nullptr);
    ~QRNDialog() override;

    // The window is made ready for OpenGL only when the dialog holds an OpenGL widget (a video
    // surface), whatever the program makes its other windows (QRNWindowSurface).
    void setVisible(bool visible) override;

public slots:
    virtual int exec() override;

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
