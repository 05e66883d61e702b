/*
 * Track view filter that hooks the viewport on construction, passes every event through and
 * ignores selection changes.
 */
#include "timeline/view/QTLCutEventFilter.h"

QTLCutEventFilter::QTLCutEventFilter(QWidget* trackView)
    : QTLBaseTrackViewEventFilter(trackView)
{
    InstallEventFilter();
}

QTLCutEventFilter::~QTLCutEventFilter() = default;

bool QTLCutEventFilter::eventFilter(QObject*, QEvent*) { return false; }
void QTLCutEventFilter::mediaBlockSelectChange() {}
