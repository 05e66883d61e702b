/*
 * Gives a scroll bar a fixed thickness and paints it with a QRNScrollBarStyle that it owns. Its
 * attribute setters write into that style's record.
 */
#include "widgets/controls/QRNScrollBar.h"

#include "widgets/controls/QRNScrollBarStyle.h"

namespace {
constexpr int kThickness = 10;
}

QRNScrollBar::QRNScrollBar(QWidget* parent)
    : QScrollBar(parent)
{
    InitScrollBar();
}

// This overload also fixes the thickness through setOrientation. The parent-only constructor does
// not fix it.
QRNScrollBar::QRNScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QRNScrollBar(parent)
{
    setOrientation(orientation);
}

QRNScrollBar::~QRNScrollBar()
{
    delete m_pStyle;
}

void QRNScrollBar::setOrientation(Qt::Orientation orientation)
{
    QAbstractSlider::setOrientation(orientation);
    if (orientation == Qt::Horizontal) {
        setMinimumHeight(kThickness);
        setMaximumHeight(kThickness);
    } else {
        setMinimumWidth(kThickness);
        setMaximumWidth(kThickness);
    }
}

void QRNScrollBar::InitScrollBar()
{
    setWindowFlag(Qt::FramelessWindowHint, true);
    setAttribute(Qt::WA_TranslucentBackground, true);
    // The old style is deleted only after the new one is installed, so the bar never points at a
    // deleted style.
    QRNScrollBarStyle* old = m_pStyle;
    m_pStyle = new QRNScrollBarStyle(nullptr);
    setStyle(m_pStyle);
    delete old;
}

void QRNScrollBar::setStyleAttribute(const QRNScrollBarStyleAttribute& attribute)
{
    *m_pStyle->attribute() = attribute;
}

QRNScrollBarStyleAttribute QRNScrollBar::styleAttribute() const { return *m_pStyle->attribute(); }
