#pragma once

#include "timeline/effects/PolicySupport.h"
#include "timeline/effects/TLMediaTransInfo.h"

#include <QList>

class QTLMediaChunk;
class QTransitionBlockChunk;
class QTreeNode;

// A media block's head and tail transitions (borrowed: the transition manager owns them),
// the ghosts shown while a transition is dragged over the block, and the records that carry
// transitions through a paste, at most one per side.
class QTLTransitionController
{
public:
    explicit QTLTransitionController(QTLMediaChunk* block);
    ~QTLTransitionController();

    QTLTransitionController(const QTLTransitionController&) = delete;
    QTLTransitionController& operator=(const QTLTransitionController&) = delete;

    void setSupportTransition(TL::PolicySupport policy);
    TL::PolicySupport getSupportTransition();
    bool isSupportTransition();

    // Refused on a block that does not support transitions.
    void setTransition(QTransitionBlockChunk* transition, bool head);
    QTransitionBlockChunk* getTransition(bool head);
    void removeTransition(bool head);
    // Appends the head and then the tail transition, those present.
    void getTransitionList(QList<QTransitionBlockChunk*>& list);
    void setDragTransition(QTransitionBlockChunk* transition, bool head);
    QTransitionBlockChunk* getDragTransition(bool head);

    int tempTransInfoCount();
    // Keeps only records longer than the shortest transition; replaces the side's record.
    void addTempTransInfo(TLMediaTransInfo info);
    void getTempTransInfoList(QList<TLMediaTransInfo>& list);
    bool getTempTransInfo(TLMediaTransInfo& info, bool head);
    bool removeTempTransInfo(bool head);
    void clearTempTransInfo();

    // A node of transition items that nothing fills.
    QTreeNode* getTransitionChunks();
    void releaseDatas();
    void addTsItem(QTreeNode* item);
    void removeItem(QTreeNode* item);

private:
    struct Private;
    Private* d;
};
