/*
 * Out-of-line virtual destructor of the capture client's delegate interface.
 */
#include "capture/client/MMCaptureClientDelegate.h"

MMCaptureClientDelegate::~MMCaptureClientDelegate() = default;
