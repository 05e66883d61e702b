#pragma once

// A reference-counted holder of opaque host data that blocks share and clone. It is born
// with one reference; the last release deletes it.
class QBaseMediaDataController
{
public:
    explicit QBaseMediaDataController(void* data);
    virtual ~QBaseMediaDataController();

    QBaseMediaDataController(const QBaseMediaDataController&) = delete;
    QBaseMediaDataController& operator=(const QBaseMediaDataController&) = delete;

    virtual void* mediaData();
    // A new controller with its own copy of the data and one reference.
    virtual QBaseMediaDataController* mediaClone() = 0;
    virtual bool compare(QBaseMediaDataController& other);
    virtual void addRef();
    virtual void release();

private:
    void* m_data;
    int m_refCount = 1;
};
