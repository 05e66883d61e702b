#pragma once

#include "capture/actions/ActionType.h"
#include "capture/actions/QACBaseObserverSubject.h"

// The capture page's state as its observers see it.
class QCaptureSubject : public QACBaseObserverSubject
{
public:
    QCaptureSubject();
    ~QCaptureSubject() override;

    virtual Sonavex::ActionType actionType() = 0;
};
