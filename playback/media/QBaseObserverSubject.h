#pragma once

#include "playback/media/QBaseSubject.h"

#include <QList>

// A subject with its observers in attach order; it owns none of them.
class QBaseObserverSubject : public QBaseSubject
{
public:
    // Appends a non-null observer; the same one may be attached twice.
    void attach(QBaseObserver* observer) override;
    // Removes the first occurrence.
    void detach(QBaseObserver* observer) override;
    // updateToUi on every observer, in attach order.
    void notify() override;

protected:
    // Calls f on every observer but the sender, in attach order; the list may change meanwhile.
    template <class Observer, class F>
    void dispatch(QBaseObserver* sender, F f)
    {
        for (int i = 0; i < m_observers.size(); ++i) {
            QBaseObserver* observer = m_observers.at(i);
            if (observer == sender)
                continue;
            if (auto* typed = dynamic_cast<Observer*>(observer))
                f(typed);
        }
    }

private:
    QList<QBaseObserver*> m_observers;
};
