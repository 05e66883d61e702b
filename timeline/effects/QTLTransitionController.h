#pragma once

#include "timeline/effects/PolicySupport.h"

#include <QList>

class QTLMediaChunk;
class QTransitionBlockChunk;

// A media block's head and tail transitions.
class QTLTransitionController
{
public:
    explicit QTLTransitionController(QTLMediaChunk* block);
    virtual ~QTLTransitionController();

    QTLTransitionController(const QTLTransitionController&) = delete;
    QTLTransitionController& operator=(const QTLTransitionController&) = delete;

    QTransitionBlockChunk* getTransition(bool head);
    void setTransition(QTransitionBlockChunk* transition, bool head);
    // Appends the head and then the tail transition, those present.
    void getTransitionList(QList<QTransitionBlockChunk*>& list);
    TL::PolicySupport getSupportTransition();
    void setSupportTransition(TL::PolicySupport policy);
    bool isSupportTransition();

private:
    QTLMediaChunk* m_block;
    TL::PolicySupport m_support = TL::PolicySupportDefault;
};
