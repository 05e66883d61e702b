#include "timeline/view/QTLBasePrivateCommonApi.h"

bool QTLBasePrivateCommonApi::s_editSpeedEnable = false;

void QTLBasePrivateCommonApi::setEitdSpeedEnable(bool enable) { s_editSpeedEnable = enable; }

bool QTLBasePrivateCommonApi::getEditSpeedEnable() { return s_editSpeedEnable; }
