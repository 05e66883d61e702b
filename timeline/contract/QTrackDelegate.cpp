/*
 * A styled item delegate registered with the common private API as QTrackDelegate; its block
 * delegate accessor returns null.
 */
#include "timeline/view/QTrackDelegate.h"

QTrackDelegate::QTrackDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , QTLBasePrivateCommonApi(QStringLiteral("QTrackDelegate"))
{
}

QTrackDelegate::~QTrackDelegate() = default;

QTrackBlockDelegate* QTrackDelegate::trackBlockDelegate() { return nullptr; }
