#pragma once

class QACBaseObserver;

// A state that observers follow.
class QACBaseSubject
{
public:
    virtual ~QACBaseSubject();

    virtual void attach(QACBaseObserver* observer) = 0;
    virtual void detach(QACBaseObserver* observer) = 0;
    virtual void notify() = 0;
};
