#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

class QEffectHeadTailChunk;
class QMediaBlockChunk;
class QTLHeadTailManager;
class QTreeNode;

// The effect blocks of one media block: a tree of all of them (owned), with one slot for the
// head effect and one for the tail effect, two drop-preview slots, and the sync of head/tail
// durations with their ratios of the block.
class QEffectController
{
public:
    QEffectController();
    virtual ~QEffectController();

    QEffectController(const QEffectController&) = delete;
    QEffectController& operator=(const QEffectController&) = delete;

    virtual void copyEffectCtrlData(QEffectController& source);

    void setMediaChunk(QMediaBlockChunk* block);
    QMediaBlockChunk* getMediaChunk();
    // An Audio-only block carries no head or tail effects.
    bool isSupportHeadTail();
    void setRatioChangeEnable(bool enable);
    bool getRatioChangeEnable();
    bool isEmpty();
    QTreeNode* getEffectChunks();
    void addEffestItem(QTreeNode* item);
    void removeEffectItem(QTreeNode* item);

    QEffectHeadTailChunk* addHeadTailHead(qint64 duration);
    QEffectHeadTailChunk* addHeadTailLast(qint64 duration);
    void addHeadTailChunk(QEffectHeadTailChunk* effect);
    QEffectHeadTailChunk* getHeadTail(bool head);
    void getHeadTailList(std::vector<QEffectHeadTailChunk*>& list);
    // The removed effect is not deleted: it belongs to the caller from then on.
    void removeHeadTailChunk(QEffectHeadTailChunk* effect);
    void removeHeadTailHead();
    void removeHeadTailLast();
    void setDragHeadTailChunk(QEffectHeadTailChunk* effect, bool head);
    QEffectHeadTailChunk* getDragHeadTailChunk(bool head);

    bool syncEffectRatioToTime();
    bool syncEffectTimeToRatio();
    void releaseDatas();

private:
    // The head/tail manager whose host copies the source's effect data; null when none lives.
    QTLHeadTailManager* hostOf(QEffectController& source);
    QEffectHeadTailChunk* addHeadTail(qint64 duration, bool head);
    QEffectHeadTailChunk*& slot(bool head);
    void detach(QTreeNode* item);

    struct Private;
    std::unique_ptr<Private> d;
};
