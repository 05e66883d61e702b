/*
 * Overrides only the fade setter; lookup, undo, redo and the first-redo skip come from the fade-in
 * command.
 */
#include "timeline/undo/RNTLChangeFadeOutCommand.h"

#include "timeline/effects/QTLAudioEventFilter.h"

RNTLChangeFadeOutCommand::~RNTLChangeFadeOutCommand() = default;

void RNTLChangeFadeOutCommand::applyFade(QTLAudioEventFilter* filter, QMediaBlockChunk* block, qint64 length)
{
    filter->setMediaFadeOutTime(block, length, true);
}
