#pragma once

#include "timeline/model/QEffectBlockChunk.h"

#include <memory>

// An effect the host attaches to a media block. The timeline keeps and copies it without
// interpreting it: its start and duration are the host's, its type id is compared with the
// types a block accepts, its value and data holder travel with copies, its setting data (the
// host's live object) never does.
class QMotionBlockChunk : public QEffectBlockChunk
{
public:
    QMotionBlockChunk();
    ~QMotionBlockChunk() override;

    void setMotionStartTime(qint64 start);
    qint64 getMotionStartTime();
    void setMotionDurtion(qint64 duration);
    qint64 getMotionDurtion();
    // Set while this is the dragged motion and the host allows the drop.
    void setStartDrag(bool start);
    bool getStartDrag();
    // A motion that came with the media rather than one the user added.
    void setIsBuiltIn(bool builtIn);
    bool getIsBuiltIn();

    // Virtual operations in slot order.
    // Everything but the block, the setting data and the drag flag.
    virtual void copyMotionData(QMotionBlockChunk& other);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
