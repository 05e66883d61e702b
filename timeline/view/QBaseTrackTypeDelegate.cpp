/*
 * Default type list with no entries: count 0, id -1 and empty name and icon; addRef and release
 * keep a count that starts at one and deletes the object at zero.
 */
#include "timeline/view/QBaseTrackTypeDelegate.h"

QBaseTrackTypeDelegate::QBaseTrackTypeDelegate() = default;

QBaseTrackTypeDelegate::~QBaseTrackTypeDelegate() = default;

int QBaseTrackTypeDelegate::count() { return 0; }
int QBaseTrackTypeDelegate::typeId(int) { return -1; }
QString QBaseTrackTypeDelegate::typeName(int) { return QString(); }
QString QBaseTrackTypeDelegate::typeIcon(int) { return QString(); }

void QBaseTrackTypeDelegate::addRef() { ++m_refCount; }

void QBaseTrackTypeDelegate::release()
{
    if (--m_refCount == 0)
        delete this;
}
