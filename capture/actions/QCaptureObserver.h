#pragma once

#include "capture/actions/ActionType.h"
#include "capture/actions/QACBaseObserver.h"

// Follows the capture page's state.
class QCaptureObserver : public QACBaseObserver
{
public:
    explicit QCaptureObserver(QACBaseSubject* subject = nullptr);
    ~QCaptureObserver() override;

    // Idle until attached to a capture subject.
    Sonavex::ActionType getActionType();
};
