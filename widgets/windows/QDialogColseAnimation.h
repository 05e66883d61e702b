#pragma once

#include <QObject>

class QWidget;

// Closing animations for drawn windows; neither blocks, both close the window at their end.
class QDialogColseAnimation : public QObject
{
    Q_OBJECT
public:
    // Folds the window into a zero-height strip at its vertical middle over 150 ms.
    static void startCloseGeometryAnimation(QWidget& window);
    // Fades the window out over 400 ms.
    static void ColseTransparentAnimation(QWidget& window);
};
