/*
 * Keeps the handle a subclass's run() stops and runs that stop on this thread; starting again and
 * destroying both first wait for a stop still running.
 */
#include "media/convert/QRNBaseStopThread.h"

QRNBaseStopThread::QRNBaseStopThread(QObject* parent)
    : QThread(parent)
    , m_stopHandle(nullptr)
{
}

QRNBaseStopThread::~QRNBaseStopThread()
{
    if (isRunning())
        wait();
}

bool QRNBaseStopThread::startExecute(void* handle)
{
    stopExecute();
    m_stopHandle = handle;
    if (!handle)
        return false;
    start(QThread::InheritPriority);
    return true;
}

bool QRNBaseStopThread::stopExecute()
{
    if (isRunning())
        wait();
    return true;
}
