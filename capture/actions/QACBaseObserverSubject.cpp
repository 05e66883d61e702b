#include "capture/actions/QACBaseObserverSubject.h"

#include "capture/actions/QACBaseObserver.h"

QACBaseObserverSubject::QACBaseObserverSubject() = default;

QACBaseObserverSubject::~QACBaseObserverSubject() = default;

void QACBaseObserverSubject::attach(QACBaseObserver* observer)
{
    if (!observer || m_observers.contains(observer))
        return;
    observer->setSubject(this);
    m_observers.append(observer);
}

void QACBaseObserverSubject::detach(QACBaseObserver* observer)
{
    if (observer)
        m_observers.removeOne(observer);
}

void QACBaseObserverSubject::notify()
{
    // The length is read on every step: an observer may attach another while it is told.
    for (int i = 0; i < m_observers.size(); ++i)
        m_observers.at(i)->updateToAction();
}
