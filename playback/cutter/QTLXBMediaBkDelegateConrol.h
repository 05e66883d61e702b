#pragma once

#include "timeline/view/QTrackBlockDelegateControl.h"

// The cutter's block colours: blocks of a hidden track dim into the track, a selected block
// turns dark purple, every other block keeps the painter's colour.
class QTLXBMediaBkDelegateConrol : public QTrackBlockDelegateControl
{
public:
    QTLXBMediaBkDelegateConrol() = default;
    ~QTLXBMediaBkDelegateConrol() override;

    QColor mediaBlockBgColor(QMediaBlockChunk* block) override;
};
