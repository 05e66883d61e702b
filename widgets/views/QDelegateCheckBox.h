#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

class QPainter;

// The check box that item delegates draw in their items: its three 2x pictures, where it sits
// in an item and how far around it a click still hits it.
class QDelegateCheckBox
{
public:
    // Loads each non-empty path; the checked picture gives the box its size.
    void setImages(const QString& unchecked, const QString& partially, const QString& checked);
    QImage unCheckedImage() const;
    QImage partiallyImage() const;
    QImage checkedImage() const;

    void setEnabled(bool enabled);
    bool isEnabled() const;
    // -1 for x means 5 from the item's left, -1 for y centred vertically.
    void setPos(const QPoint& pos);
    QPoint pos() const;
    QSize size() const;
    void setHitMargins(int left, int top, int right, int bottom);
    void getHitMargins(int& left, int& top, int& right, int& bottom) const;

    QRect boxRect(const QRect& item) const;
    QRect hitRect(const QRect& item) const;
    // The picture for a check state (0 unchecked, 1 partially, anything else checked), drawn
    // whole into the box; nothing when that picture is not set.
    void draw(QPainter* painter, const QRect& box, int state) const;

private:
    QImage m_unchecked;
    QImage m_partially;
    QImage m_checked;
    bool m_enabled = true;
    QPoint m_pos{5, -1};
    QSize m_size{0, 0};
    int m_hitMargins[4] = {0, 0, 0, 0};
};
