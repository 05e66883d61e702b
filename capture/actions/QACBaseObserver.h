#pragma once

class QACBaseSubject;

// Follows one subject of the capture page's state; told of each change by updateToAction.
class QACBaseObserver
{
public:
    explicit QACBaseObserver(QACBaseSubject* subject = nullptr);
    virtual ~QACBaseObserver();

    virtual void updateToAction() = 0;
    virtual QACBaseSubject* subject() const;
    virtual void setSubject(QACBaseSubject* subject);

private:
    QACBaseSubject* m_subject; // not owned
};
