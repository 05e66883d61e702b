#pragma once

class QBaseSubject;

// A view that shows and changes one block's settings; it does not own its subject.
class QBaseObserver
{
public:
    explicit QBaseObserver(QBaseSubject* subject = nullptr) : m_subject(subject) {}
    virtual ~QBaseObserver() = default;

    virtual void updateToUi() = 0;
    virtual QBaseSubject* subject() { return m_subject; }
    virtual void setSubject(QBaseSubject* subject) { m_subject = subject; }

private:
    QBaseSubject* m_subject;
};
