/*
 * Defines the subject interface's virtual destructor, so subclasses are destroyed through base
 * pointers.
 */
#include "capture/actions/QACBaseSubject.h"

QACBaseSubject::~QACBaseSubject() = default;
