/*
 * QThread base whose destructor blocks in wait() until the running thread has finished.
 */
#include "timeline/model/QBaseImageDataRefreshObject.h"

QBaseImageDataRefreshObject::QBaseImageDataRefreshObject(QObject* parent)
    : QThread(parent)
{
}

QBaseImageDataRefreshObject::~QBaseImageDataRefreshObject() { wait(); }
