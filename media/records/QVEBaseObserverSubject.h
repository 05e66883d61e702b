#pragma once

#include "media/records/QVEBaseSubject.h"

#include <QList>

// A subject with its observers in attach order, each at most once. It owns none of
// them and tells nobody when it goes away.
class QVEBaseObserverSubject : public QVEBaseSubject
{
public:
    QVEBaseObserverSubject();
    ~QVEBaseObserverSubject() override;

    void attach(QVEBaseObserver* observer) override;
    void detach(QVEBaseObserver* observer) override;
    void notify() override;

protected:
    QList<QVEBaseObserver*> m_observers;
};
