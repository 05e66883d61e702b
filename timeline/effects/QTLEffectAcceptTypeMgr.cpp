/*
 * Keeps an ordered list of integer type ids, duplicates included, and answers membership, count
 * and emptiness straight from the list.
 */
#include "timeline/effects/QTLEffectAcceptTypeMgr.h"

QTLEffectAcceptTypeMgr::QTLEffectAcceptTypeMgr() = default;
QTLEffectAcceptTypeMgr::QTLEffectAcceptTypeMgr(const QTLEffectAcceptTypeMgr& other) = default;
QTLEffectAcceptTypeMgr& QTLEffectAcceptTypeMgr::operator=(const QTLEffectAcceptTypeMgr& other) = default;
QTLEffectAcceptTypeMgr::~QTLEffectAcceptTypeMgr() = default;

void QTLEffectAcceptTypeMgr::copyListToMgr(QTLEffectAcceptTypeMgr* other) const
{
    // A null target or a copy onto itself is skipped.
    if (other && other != this)
        other->m_types = m_types;
}

void QTLEffectAcceptTypeMgr::addType(int type) { m_types.append(type); }
// An id added twice is still found after one removeType.
void QTLEffectAcceptTypeMgr::removeType(int type) { m_types.removeOne(type); }
bool QTLEffectAcceptTypeMgr::findType(int type) const { return m_types.contains(type); }
bool QTLEffectAcceptTypeMgr::isEmpty() const { return m_types.isEmpty(); }
void QTLEffectAcceptTypeMgr::reset() { m_types.clear(); }
int QTLEffectAcceptTypeMgr::count() const { return m_types.size(); }
