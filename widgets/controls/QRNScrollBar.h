#pragma once

#include "widgets/controls/QRNScrollBarStyleAttribute.h"

#include <QScrollBar>

class QRNScrollBarStyle;

// The program's thin scroll bar: frameless, translucent, drawn by its own style.
class QRNScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit QRNScrollBar(QWidget* parent = nullptr);
    QRNScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~QRNScrollBar() override;

    // Also fixes the bar's thickness at 10 pixels.
    void setOrientation(Qt::Orientation orientation);
    void InitScrollBar();
    void setStyleAttribute(const QRNScrollBarStyleAttribute& attribute);
    QRNScrollBarStyleAttribute styleAttribute() const;

private:
    QRNScrollBarStyle* m_pStyle = nullptr;
};
