#pragma once

#include <QList>

// The host's effect type ids a block accepts, in insertion order; duplicates are kept. A
// block with an empty list accepts no motion.
class QTLEffectAcceptTypeMgr
{
public:
    QTLEffectAcceptTypeMgr();
    QTLEffectAcceptTypeMgr(const QTLEffectAcceptTypeMgr& other);
    QTLEffectAcceptTypeMgr& operator=(const QTLEffectAcceptTypeMgr& other);
    ~QTLEffectAcceptTypeMgr();

    // Replaces the other manager's ids with this one's.
    void copyListToMgr(QTLEffectAcceptTypeMgr* other) const;
    void addType(int type);
    // Removes the first occurrence.
    void removeType(int type);
    bool findType(int type) const;
    bool isEmpty() const;
    void reset();
    int count() const;

private:
    QList<int> m_types;
};
