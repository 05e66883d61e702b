#pragma once

#include "capture/actions/QACBaseSubject.h"

#include <QList>

// A subject with an ordered list of observers it does not own.
class QACBaseObserverSubject : public QACBaseSubject
{
public:
    QACBaseObserverSubject();
    ~QACBaseObserverSubject() override;

    // Null and observers already attached are ignored; otherwise the observer learns its
    // subject first and then joins the end of the list.
    void attach(QACBaseObserver* observer) override;
    // Removes the first entry of that observer; its subject pointer stays.
    void detach(QACBaseObserver* observer) override;
    // Every observer in list order, observers attached meanwhile included.
    void notify() override;

private:
    QList<QACBaseObserver*> m_observers;
};
