/*
 * Audio delegate built on QObject and the shared private API, with its class name passed as the
 * name.
 */
#include "timeline/view/QTLAudioDelegate.h"

QTLAudioDelegate::QTLAudioDelegate(QObject* parent)
    : QObject(parent)
    , QTLBasePrivateCommonApi(QStringLiteral("QTLAudioDelegate"))
{
}

QTLAudioDelegate::~QTLAudioDelegate() = default;
