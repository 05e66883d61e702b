#pragma once

class QVEBaseSubject;

// Watches one subject. Constructing an observer only remembers the subject; the owner
// of both attaches it, and detaches it before destroying it while the subject lives.
class QVEBaseObserver
{
public:
    explicit QVEBaseObserver(QVEBaseSubject* subject = nullptr);
    virtual ~QVEBaseObserver();

    // The subject's state changed.
    virtual void updateToUi() = 0;
    virtual QVEBaseSubject* subject();
    virtual void setSubject(QVEBaseSubject* subject);

private:
    QVEBaseSubject* m_subject;
};
