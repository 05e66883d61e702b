/*
 * Keeps a block's markers as heap records it owns. setSignList frees the current records before
 * deep-copying another list, releaseAll and the destructor delete every record, and eraseSign only
 * unlinks one, leaving its deletion to the caller.
 */
#include "timeline/effects/QTLMediaSignController.h"

#include "timeline/view/QTimeSignInfo.h"

#include <algorithm>

QTLMediaSignController::QTLMediaSignController(QTLMediaChunk* block)
    : m_block(block)
{
}

QTLMediaSignController::~QTLMediaSignController() { releaseAll(); }

void QTLMediaSignController::releaseAll()
{
    for (QTimeSignInfo* sign : m_signs)
        delete sign;
    m_signs.clear();
}

std::vector<QTimeSignInfo*>* QTLMediaSignController::signList() { return &m_signs; }

void QTLMediaSignController::setSignList(std::vector<QTimeSignInfo*>* signs)
{
    // Passing the controller's own list is refused, because releaseAll would empty it before
    // anything could be copied.
    if (!signs || signs == &m_signs)
        return;
    releaseAll();
    for (QTimeSignInfo* sign : *signs)
        m_signs.push_back(new QTimeSignInfo(*sign));
}

void QTLMediaSignController::copySignData(QTLMediaSignController* source)
{
    if (source)
        setSignList(source->signList());
}

bool QTLMediaSignController::eraseSign(QTimeSignInfo* sign)
{
    auto it = std::find(m_signs.begin(), m_signs.end(), sign);
    if (!sign || it == m_signs.end())
        return false;
    m_signs.erase(it);
    return true;
}
