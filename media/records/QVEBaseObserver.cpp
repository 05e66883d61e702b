/*
 * Holds the observed subject's pointer without owning it; setSubject just replaces it.
 */
#include "media/records/QVEBaseObserver.h"

QVEBaseObserver::QVEBaseObserver(QVEBaseSubject* subject)
    : m_subject(subject)
{
}

QVEBaseObserver::~QVEBaseObserver() = default;

QVEBaseSubject* QVEBaseObserver::subject()
{
    return m_subject;
}

void QVEBaseObserver::setSubject(QVEBaseSubject* subject)
{
    m_subject = subject;
}
