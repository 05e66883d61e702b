#pragma once

class QBaseObserver;

// What observers attach to: the block being edited.
class QBaseSubject
{
public:
    virtual ~QBaseSubject() = default;
    virtual void attach(QBaseObserver* observer) = 0;
    virtual void detach(QBaseObserver* observer) = 0;
    virtual void notify() = 0;
};
