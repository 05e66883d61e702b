/*
 * Reads the capture page's current action from the subject the observer follows.
 */
#include "capture/actions/QCaptureObserver.h"

#include "capture/actions/QCaptureSubject.h"

QCaptureObserver::QCaptureObserver(QACBaseSubject* subject)
    : QACBaseObserver(subject)
{
}

QCaptureObserver::~QCaptureObserver() = default;

Sonavex::ActionType QCaptureObserver::getActionType()
{
    // The cast gives null both for no subject and for a subject that is not a capture subject;
    // both cases read as Idle.
    auto* captureSubject = dynamic_cast<QCaptureSubject*>(subject());
    return captureSubject ? captureSubject->actionType() : Sonavex::Idle;
}
