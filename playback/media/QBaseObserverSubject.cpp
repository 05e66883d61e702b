/*
 * Holds a list of observers and tells each one to refresh.
 */
#include "playback/media/QBaseObserverSubject.h"

#include "playback/media/QBaseObserver.h"

void QBaseObserverSubject::attach(QBaseObserver* observer)
{
    if (observer)
        m_observers.append(observer);
}

void QBaseObserverSubject::detach(QBaseObserver* observer)
{
    if (observer)
        m_observers.removeOne(observer);
}

void QBaseObserverSubject::notify()
{
    // The size is reread on each pass, so an observer attached during a call is reached too.
    for (int i = 0; i < m_observers.size(); ++i)
        m_observers.at(i)->updateToUi();
}
