#pragma once

#include "timeline/undo/RNTLChangeFadeInCommand.h"

// A block's fade-out length (microseconds) before and after a change.
class RNTLChangeFadeOutCommand : public RNTLChangeFadeInCommand
{
public:
    using RNTLChangeFadeInCommand::RNTLChangeFadeInCommand;
    ~RNTLChangeFadeOutCommand() override;

protected:
    void applyFade(QTLAudioEventFilter* filter, QMediaBlockChunk* block, qint64 length) override;
};
