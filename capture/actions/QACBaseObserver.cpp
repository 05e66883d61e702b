/*
 * Holds the subject an observer follows as a plain pointer, which the observer neither owns nor
 * frees.
 */
#include "capture/actions/QACBaseObserver.h"

QACBaseObserver::QACBaseObserver(QACBaseSubject* subject)
    : m_subject(subject)
{
}

QACBaseObserver::~QACBaseObserver() = default;

QACBaseSubject* QACBaseObserver::subject() const
{
    return m_subject;
}

void QACBaseObserver::setSubject(QACBaseSubject* subject)
{
    m_subject = subject;
}
