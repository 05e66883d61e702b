#pragma once

#include <QObject>

class QPoint;

// The timeline's context menus.
class QTLMenuManager : public QObject
{
    Q_OBJECT

public:
    explicit QTLMenuManager(QObject* parent = nullptr);
    ~QTLMenuManager() override;

    void showCustomMediaSignMenu(const QPoint& pos);
    void showCustomSpeedMenu(const QPoint& pos);

public slots:
    // Every marker of the timeline, in blocks and on the strip, removed as one undo step.
    void actClearAllSign();
};
