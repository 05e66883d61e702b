#include "timeline/model/QBaseMediaDataController.h"

QBaseMediaDataController::QBaseMediaDataController(void* data)
    : m_data(data)
{
}

// The host data belongs to the subclass that knows its type.
QBaseMediaDataController::~QBaseMediaDataController() = default;

void* QBaseMediaDataController::mediaData() { return m_data; }
bool QBaseMediaDataController::compare(QBaseMediaDataController&) { return false; }
void QBaseMediaDataController::addRef() { ++m_refCount; }

void QBaseMediaDataController::release()
{
    if (--m_refCount == 0)
        delete this;
}
