/*
 * Out-of-line default constructor; every field keeps its in-class initial value.
 */
#include "capture/records/QXBBaseMediaEditInfo.h"

QXBBaseMediaEditInfo::QXBBaseMediaEditInfo() = default;
