/*
 * Defines the abstract capture subject's constructor and destructor; subclasses supply actionType.
 */
#include "capture/actions/QCaptureSubject.h"

QCaptureSubject::QCaptureSubject() = default;

QCaptureSubject::~QCaptureSubject() = default;
