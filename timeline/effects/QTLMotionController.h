#pragma once

#include "timeline/effects/PolicySupport.h"

class QTLEffectAcceptTypeMgr;
class QTLMediaChunk;

// A media block's motions.
class QTLMotionController
{
public:
    explicit QTLMotionController(QTLMediaChunk* block);
    virtual ~QTLMotionController();

    QTLMotionController(const QTLMotionController&) = delete;
    QTLMotionController& operator=(const QTLMotionController&) = delete;

    TL::PolicySupport getSupportMotion();
    void setSupportMotion(TL::PolicySupport policy);
    // Null when the block keeps no list of accepted effect types.
    QTLEffectAcceptTypeMgr* effectAccepteTypeMgr();

private:
    QTLMediaChunk* m_block;
    TL::PolicySupport m_support = TL::PolicySupportDefault;
};
