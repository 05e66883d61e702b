/*
 * Keeps the observers of a subject. attach ignores null and duplicates, detach removes one, and
 * notify calls updateToUi on each in attach order.
 */
#include "media/records/QVEBaseObserverSubject.h"

#include "media/records/QVEBaseObserver.h"

QVEBaseObserverSubject::QVEBaseObserverSubject() = default;

QVEBaseObserverSubject::~QVEBaseObserverSubject() = default;

void QVEBaseObserverSubject::attach(QVEBaseObserver* observer)
{
    if (!observer || m_observers.contains(observer))
        return;
    // The observer learns its subject before it is listed, so it can already reach the subject
    // when first notified.
    observer->setSubject(this);
    m_observers.append(observer);
}

void QVEBaseObserverSubject::detach(QVEBaseObserver* observer)
{
    // The observer keeps its subject pointer after being detached.
    if (observer)
        m_observers.removeOne(observer);
}

void QVEBaseObserverSubject::notify()
{
    // A copy: an observer may detach itself or others while it is told.
    const QList<QVEBaseObserver*> observers = m_observers;
    // Because the copy is walked, an observer detached by another during this round is still told,
    // and one attached during it is not.
    for (QVEBaseObserver* observer : observers)
        observer->updateToUi();
}
