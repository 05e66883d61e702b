/*
 * Sets the default colours. The extent of 11, the margin of 0 and the radius of half the thickness
 * come from the header.
 */
#include "widgets/controls/QRNScrollBarStyleAttribute.h"

QRNScrollBarStyleAttribute::QRNScrollBarStyleAttribute()
    : m_grooveColor(240, 240, 240)
    , m_trackColor(149, 149, 153)
    , m_lineColor(240, 240, 240)
    , m_spareColor1(111, 115, 123)
    , m_spareColor2(89, 90, 93)
    , m_spareColor3(124, 125, 128)
    , m_spareColor4(240, 240, 240)
    , m_handleColor(96, 96, 96)
    , m_handlePressColor(96, 96, 96)
    , m_handleHoverColor(96, 96, 96)
{
}
