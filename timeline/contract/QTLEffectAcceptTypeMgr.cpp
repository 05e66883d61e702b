/*
 * Type manager with default construction, whose copyListToMgr leaves the target untouched.
 */
#include "timeline/effects/QTLEffectAcceptTypeMgr.h"

QTLEffectAcceptTypeMgr::QTLEffectAcceptTypeMgr() = default;
QTLEffectAcceptTypeMgr::~QTLEffectAcceptTypeMgr() = default;
void QTLEffectAcceptTypeMgr::copyListToMgr(QTLEffectAcceptTypeMgr*) const {}
