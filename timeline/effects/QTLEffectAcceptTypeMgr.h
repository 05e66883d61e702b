#pragma once

// The effect types a block accepts.
class QTLEffectAcceptTypeMgr
{
public:
    QTLEffectAcceptTypeMgr();
    virtual ~QTLEffectAcceptTypeMgr();

    QTLEffectAcceptTypeMgr(const QTLEffectAcceptTypeMgr&) = delete;
    QTLEffectAcceptTypeMgr& operator=(const QTLEffectAcceptTypeMgr&) = delete;

    // Copies this manager's accepted types into the other one.
    void copyListToMgr(QTLEffectAcceptTypeMgr* other) const;
};
