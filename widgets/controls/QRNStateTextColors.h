#pragma once

#include <QColor>

// The text colours of the four drawn states (normal, hover, pressed, disabled) and the
// one the last drawing used.
class QRNStateTextColors
{
public:
    void setAll(const QColor& color);
    void set(const QColor& normal, const QColor& hover, const QColor& pressed, const QColor& disabled);
    // The colour of a state from 0 to 3, which becomes the current one.
    const QColor& use(int state);
    const QColor& at(int state) const { return m_colors[state]; }
    const QColor& current() const { return m_current; }

private:
    QColor m_colors[4] = {QColor(0, 0, 0), QColor(0, 0, 0), QColor(0, 0, 0), QColor(0, 0, 0)};
    QColor m_current = QColor(0, 0, 0);
};
