#pragma once

#include <QObject>

class QDrawStepList;

// The undo stack of step lists. It keeps nothing yet: no tool records steps.
class QDrawStack : public QObject
{
    Q_OBJECT
public:
    explicit QDrawStack(QObject *parent = nullptr);

    void Push(const QDrawStepList &list);
    // The caller owns the list returned.
    QDrawStepList *Pop();
    int GetStackDepth() const;

private:
    qint32 stackDepth = 0;
    qint32 curIndex = -1;
};
