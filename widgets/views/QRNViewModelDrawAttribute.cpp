/*
 * Turns shared row settings into brushes for a model: a hover row index, hover colours, even and
 * odd background and text colours, a deleted-text colour, a font and an item size. rowBrush reads
 * these settings for each row and role. Backgrounds use the hover colour or the even or odd
 * colour. Text uses the deleted colour first, then hover, then even or odd.
 */
#include "widgets/views/QRNViewModelDrawAttribute.h"

#include <QBrush>

// The even and odd colours start out equal, so rows show no striping until setItemBgColor is
// called.
QRNViewModelDrawAttribute::QRNViewModelDrawAttribute()
    : m_clrHoverBg(51, 51, 51)
    , m_clrHoverText(255, 255, 255)
    , m_clrItemBgEven(35, 35, 35)
    , m_clrItemBgOdd(35, 35, 35)
    , m_clrItemTextOdd(205, 196, 180)
    , m_clrItemTextEven(205, 196, 180)
    , m_clrItemDeleteText(255, 140, 71)
    , m_sizeItem(50, 50)
{
    m_fontText.setFamily(QStringLiteral("Tahoma"));
    m_fontText.setPixelSize(12);
    m_fontText.setWeight(QFont::Normal);
}

// -1, the initial value, matches no row. Nothing is repainted here.
void QRNViewModelDrawAttribute::setHoverRow(int row) { m_nHoverRow = row; }
void QRNViewModelDrawAttribute::setTextFont(const QFont& font) { m_fontText = font; }
QFont QRNViewModelDrawAttribute::textFont() const { return m_fontText; }

void QRNViewModelDrawAttribute::setHoverBgColor(const QColor& background, const QColor& text)
{
    m_clrHoverBg = background;
    m_clrHoverText = text;
}

void QRNViewModelDrawAttribute::setItemBgColor(const QColor& even, const QColor& odd)
{
    m_clrItemBgEven = even;
    m_clrItemBgOdd = odd;
}

// Takes the odd colour first, the reverse of setItemBgColor's order.
void QRNViewModelDrawAttribute::setItemTextColor(const QColor& odd, const QColor& even)
{
    m_clrItemTextOdd = odd;
    m_clrItemTextEven = even;
}

void QRNViewModelDrawAttribute::setItemDeleteTextColor(const QColor& color) { m_clrItemDeleteText = color; }
void QRNViewModelDrawAttribute::setItemSize(const QSize& size) { m_sizeItem = size; }
QSize QRNViewModelDrawAttribute::itemSize() const { return m_sizeItem; }

QVariant QRNViewModelDrawAttribute::rowBrush(int role, int row, bool deleted) const
{
    if (role == Qt::BackgroundRole) {
        // A fully transparent hover colour turns the hover highlight off, and the even or odd
        // colour is used instead.
        if (row == m_nHoverRow && m_clrHoverBg.alpha() != 0)
            return QBrush(m_clrHoverBg);
        // Any row with a non-zero remainder, including a negative odd row, takes the odd colour.
        return QBrush(row % 2 ? m_clrItemBgOdd : m_clrItemBgEven);
    }
    if (role == Qt::ForegroundRole) {
        // A deleted row keeps its deleted colour even while hovered.
        if (deleted)
            return QBrush(m_clrItemDeleteText);
        if (row == m_nHoverRow && m_clrHoverText.alpha() != 0)
            return QBrush(m_clrHoverText);
        return QBrush(row % 2 ? m_clrItemTextOdd : m_clrItemTextEven);
    }
    return QVariant();
}
