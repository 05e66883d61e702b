/*
 * Both directions call apply, which finds the block by source row and play start and hands the
 * value to the virtual applyFade with recording paused; the fade-out command overrides only
 * applyFade.
 */
#include "timeline/undo/RNTLChangeFadeInCommand.h"

#include "timeline/effects/QTLAudioEventFilter.h"
#include "timeline/model/QMediaBlockChunk.h"

RNTLChangeFadeInCommand::RNTLChangeFadeInCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, qint64 oldValue,
                                                 qint64 newValue, QUndoCommand* parent)
    : RNTLBaseMediaCommand(timeLineWgt, parent)
    , m_oldValue(oldValue)
    , m_newValue(newValue)
{
    if (!timeLineWgt || !block)
        return;
    // Example: a block recorded at source row 2 is found at row 2 later even if sorting moved its
    // track, since trackAtRow maps the row to the sorted position.
    m_row = sourceRowOf(timeLineWgt, block);
    m_playStart = block->getPlayStartTime();
}

RNTLChangeFadeInCommand::~RNTLChangeFadeInCommand() = default;

void RNTLChangeFadeInCommand::undo() { apply(m_oldValue); }

void RNTLChangeFadeInCommand::redo()
{
    if (m_timeLineWgt && canRedo())
        apply(m_newValue);
}

void RNTLChangeFadeInCommand::apply(qint64 value)
{
    QMediaBlockChunk* block = findMedia(trackAtRow(m_timeLineWgt, m_row), m_playStart);
    QTLAudioEventFilter* filter = audioFilter();
    if (!block || !filter)
        return;
    RecordingPause pause(m_timeLineWgt);
    applyFade(filter, block, value);
}

void RNTLChangeFadeInCommand::applyFade(QTLAudioEventFilter* filter, QMediaBlockChunk* block, qint64 length)
{
    filter->setMediaFadeInTime(block, length, true);
}
