#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

#include <QtGlobal>

class QEffectController;
class QMediaBlockChunk;
class QTLHeadTailEventFilter;
class QTLAudioEventFilter;
class QRNTimeLineWgt;
class QTrackItemChunk;

// The base of the commands that find their block again through the timeline widget.
class RNTLBaseMediaCommand : public RNTLBaseUndoCommand
{
public:
    RNTLBaseMediaCommand(QRNTimeLineWgt* timeLineWgt, QUndoCommand* parent = nullptr);

    // The first block of the track, in child order, that starts playing exactly at the
    // given time; null for a null track or when none does.
    QMediaBlockChunk* findMedia(QTrackItemChunk* track, qint64 playStart);

protected:
    // The track view's audio filter, through which the audio commands replay; null when
    // there is no timeline or view.
    QTLAudioEventFilter* audioFilter() const;
    // The head/tail filter, through which the head/tail commands replay; null likewise.
    QTLHeadTailEventFilter* headTailFilter() const;
    // The effect controller of the block at the track row that starts playing at the time,
    // when that block carries head/tail effects; null otherwise.
    QEffectController* headTailControllerAt(int trackRow, qint64 playStart);

    QRNTimeLineWgt* m_timeLineWgt;
};
