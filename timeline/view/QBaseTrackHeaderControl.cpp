/*
 * Default header control: no icon, the colour left as it is, and a count starting at one that
 * deletes the object when release brings it to zero.
 */
#include "timeline/view/QBaseTrackHeaderControl.h"

QBaseTrackHeaderControl::QBaseTrackHeaderControl() = default;

QBaseTrackHeaderControl::~QBaseTrackHeaderControl() = default;

QImage QBaseTrackHeaderControl::trackImage(QTrackItemChunk*) { return QImage(); }
void QBaseTrackHeaderControl::trackBgColor(QTrackItemChunk*, QColor&) {}

void QBaseTrackHeaderControl::addRef() { ++m_refCount; }

void QBaseTrackHeaderControl::release()
{
    if (--m_refCount == 0)
        delete this;
}
