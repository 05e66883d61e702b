#pragma once

#include <QColor>
#include <QFont>
#include <QSize>
#include <QVariant>

// Row colours, hover row and font shared by the details model and the sort model.
class QRNViewModelDrawAttribute
{
public:
    QRNViewModelDrawAttribute();

    void setHoverRow(int row);
    void setTextFont(const QFont& font);
    QFont textFont() const;
    void setHoverBgColor(const QColor& background, const QColor& text);
    void setItemBgColor(const QColor& even, const QColor& odd);
    void setItemTextColor(const QColor& odd, const QColor& even);
    void setItemDeleteTextColor(const QColor& color);
    void setItemSize(const QSize& size);
    QSize itemSize() const;

protected:
    // The background or text brush of a row counted in the view's order; an empty value for
    // other roles.
    QVariant rowBrush(int role, int row, bool deleted) const;

    int m_nHoverRow = -1;
    QColor m_clrHoverBg;
    QColor m_clrHoverText;
    QColor m_clrItemBgEven;
    QColor m_clrItemBgOdd;
    QColor m_clrItemTextOdd;
    QColor m_clrItemTextEven;
    QColor m_clrItemDeleteText;
    QFont m_fontText;
    QSize m_sizeItem;
};
