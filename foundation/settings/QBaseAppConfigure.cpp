/*
 * Only defaulted construction and destruction; subclasses supply loading, saving, defaults and
 * bindings.
 */
#include "foundation/settings/QBaseAppConfigure.h"

QBaseAppConfigure::QBaseAppConfigure() = default;
QBaseAppConfigure::~QBaseAppConfigure() = default;
