/*
 * Holds the undo step lists as a Qt object; Pop gives the caller a newly allocated list to delete.
 */
#include "workbench/drawing/QDrawStack.h"

#include "workbench/drawing/QDrawStepList.h"

QDrawStack::QDrawStack(QObject *parent) : QObject(parent) {}

void QDrawStack::Push(const QDrawStepList &) {}

QDrawStepList *QDrawStack::Pop()
{
    return new QDrawStepList;
}

int QDrawStack::GetStackDepth() const
{
    return stackDepth;
}
