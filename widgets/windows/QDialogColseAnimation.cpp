/*
 * Starts property animations on a window that close it when they end; each animation is parented
 * to the window and deletes itself once stopped.
 */
#include "widgets/windows/QDialogColseAnimation.h"

#include <QPropertyAnimation>
#include <QWidget>

void QDialogColseAnimation::startCloseGeometryAnimation(QWidget& window)
{
    // Otherwise the geometry could not shrink below the window's minimum size and the fold would
    // stop short of zero height.
    window.setMinimumSize(0, 0);
    const QRect from = window.geometry();
    const QRect to(from.left(), from.top() + from.height() / 2, from.width(), 0);
    auto* animation = new QPropertyAnimation(&window, "geometry");
    animation->setDuration(150);
    animation->setStartValue(from);
    animation->setEndValue(to);
    QWidget* target = &window;
    // With the window as context, the close is dropped if the window is destroyed first.
    QObject::connect(animation, &QPropertyAnimation::finished, target, [target] { target->close(); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void QDialogColseAnimation::ColseTransparentAnimation(QWidget& window)
{
    auto* animation = new QPropertyAnimation(&window, "windowOpacity");
    animation->setDuration(400);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    QWidget* target = &window;
    QObject::connect(animation, &QPropertyAnimation::finished, target, [target] { target->close(); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
