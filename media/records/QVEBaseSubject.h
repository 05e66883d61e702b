#pragma once

class QVEBaseObserver;

// What observers are attached to; the list and its order belong to the implementation.
class QVEBaseSubject
{
public:
    virtual ~QVEBaseSubject();
    virtual void attach(QVEBaseObserver* observer) = 0;
    virtual void detach(QVEBaseObserver* observer) = 0;
    virtual void notify() = 0;
};
