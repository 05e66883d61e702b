/*
 * Keeps heap copies of appended steps and deletes them when steps past the current index are
 * dropped or when the list itself is destroyed.
 */
#include "workbench/drawing/QDrawStepList.h"

QDrawStepList::~QDrawStepList()
{
    qDeleteAll(steps);
}

void QDrawStepList::AppendStep(const DrawStep &step)
{
    steps.append(new DrawStep(step));
}

void QDrawStepList::RemoveStep(DrawStep *step)
{
    steps.removeOne(step);
}

void QDrawStepList::RemoveFollowUpSteps()
{
    // Five steps with curStep at 1 leave two; the default curStep of -1 empties the list.
    while (steps.size() > curStep + 1)
        delete steps.takeLast();
}

void QDrawStepList::MoveToLastStep()
{
    if (curStep > 0)
        --curStep;
}

void QDrawStepList::MoveToNextStep() {}

DrawStep *QDrawStepList::GetLastStep() const
{
    return nullptr;
}

DrawStep *QDrawStepList::GetNextStep() const
{
    return nullptr;
}
