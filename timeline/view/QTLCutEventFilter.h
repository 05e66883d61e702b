#pragma once

#include "timeline/view/QTLBaseTrackViewEventFilter.h"

class QEvent;

// The split button's filter on the track view's viewport. Installed last, it is asked first.
class QTLCutEventFilter : public QTLBaseTrackViewEventFilter
{
    Q_OBJECT

public:
    explicit QTLCutEventFilter(QWidget* trackView);
    ~QTLCutEventFilter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void mediaBlockSelectChange();
};
