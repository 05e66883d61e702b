/*
 * Empty default bodies, so a delegate overrides only the notifications it needs and ignores the
 * rest.
 */
#include "analytics/MMHttpRequestDelegate.h"

void MMHttpRequestDelegate::httpRequestStarted(MMHttpRequest*, const QVariantMap&) {}
void MMHttpRequestDelegate::httpRequestDidCompleted(MMHttpRequest*, const QVariantMap&, const QVariantMap&) {}
void MMHttpRequestDelegate::httpRequestDownloadProgress(MMHttpRequest*, float, const QVariantMap&) {}
