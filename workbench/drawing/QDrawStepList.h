#pragma once

#include "workbench/drawing/DrawStep.h"

#include <QList>

// The steps of one drawing, with the position of the current one. The list owns its steps.
class QDrawStepList
{
public:
    QDrawStepList() = default;
    ~QDrawStepList();
    QDrawStepList(const QDrawStepList &) = delete;
    QDrawStepList &operator=(const QDrawStepList &) = delete;

    void AppendStep(const DrawStep &step);
    // Hands the step back to the caller, who then owns it.
    void RemoveStep(DrawStep *step);
    void RemoveFollowUpSteps();
    void MoveToLastStep();
    void MoveToNextStep();
    DrawStep *GetLastStep() const;
    DrawStep *GetNextStep() const;

    int currentStep() const { return curStep; }
    void setCurrentStep(int step) { curStep = step; }
    int count() const { return steps.size(); }

private:
    qint32 curStep = -1;
    QList<DrawStep *> steps;
};
