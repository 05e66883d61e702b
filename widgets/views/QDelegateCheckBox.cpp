/*
 * Keeps the three check pictures as 2x images; the checked picture, halved, gives the box's size.
 * boxRect places the box inside an item rectangle, hitRect widens it by the hit margins for click
 * tests, and draw paints the picture for a state into a given box.
 */
#include "widgets/views/QDelegateCheckBox.h"

#include <QPainter>

namespace {
constexpr int kDefaultX = 5;

QImage loadImage(const QString& path)
{
    // An empty path gives a null image without touching the file system.
    QImage image = path.isEmpty() ? QImage() : QImage(path);
    image.setDevicePixelRatio(2);
    return image;
}
}

void QDelegateCheckBox::setImages(const QString& unchecked, const QString& partially, const QString& checked)
{
    m_unchecked = loadImage(unchecked);
    m_partially = loadImage(partially);
    m_checked = loadImage(checked);
    // Example: a 32x32 checked picture gives a 16x16 box; with an empty checked path the earlier
    // size is kept.
    if (!checked.isEmpty())
        m_size = QSize(m_checked.width() / 2, m_checked.height() / 2);
}

QImage QDelegateCheckBox::unCheckedImage() const { return m_unchecked; }
QImage QDelegateCheckBox::partiallyImage() const { return m_partially; }
QImage QDelegateCheckBox::checkedImage() const { return m_checked; }
void QDelegateCheckBox::setEnabled(bool enabled) { m_enabled = enabled; }
bool QDelegateCheckBox::isEnabled() const { return m_enabled; }
void QDelegateCheckBox::setPos(const QPoint& pos) { m_pos = pos; }
QPoint QDelegateCheckBox::pos() const { return m_pos; }
QSize QDelegateCheckBox::size() const { return m_size; }

void QDelegateCheckBox::setHitMargins(int left, int top, int right, int bottom)
{
    m_hitMargins[0] = left;
    m_hitMargins[1] = top;
    m_hitMargins[2] = right;
    m_hitMargins[3] = bottom;
}

void QDelegateCheckBox::getHitMargins(int& left, int& top, int& right, int& bottom) const
{
    left = m_hitMargins[0];
    top = m_hitMargins[1];
    right = m_hitMargins[2];
    bottom = m_hitMargins[3];
}

QRect QDelegateCheckBox::boxRect(const QRect& item) const
{
    const int x = m_pos.x() == -1 ? kDefaultX : m_pos.x();
    // Example: an item 40 high and a box 16 high give y = 12 below the item's top.
    const int y = m_pos.y() == -1 ? (item.height() - m_size.height()) / 2 : m_pos.y();
    return QRect(QPoint(item.left() + x, item.top() + y), m_size);
}

QRect QDelegateCheckBox::hitRect(const QRect& item) const
{
    // Example: a box at (5, 12), 16x16, with all margins 2 becomes a hit area at (3, 10), 20x20.
    return boxRect(item).adjusted(-m_hitMargins[0], -m_hitMargins[1], m_hitMargins[2], m_hitMargins[3]);
}

void QDelegateCheckBox::draw(QPainter* painter, const QRect& box, int state) const
{
    const QImage& image = state == 1 ? m_partially : (state == 0 ? m_unchecked : m_checked);
    if (!painter || image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The whole picture is scaled into the box, whatever its own pixel size.
    painter->drawImage(QRectF(box), image, QRectF(image.rect()));
}
