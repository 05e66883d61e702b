/*
 * Runs named refresh callbacks on the thread that owns the delegate. refreshUi calls slotRefreshUi
 * directly on that thread; from any other thread it emits the signal that the constructor binds to
 * the slot with a blocking queued connection, so the caller waits until the callback has finished.
 */
#include "workbench/files/QUIFileDelegate.h"

#include <QThread>

QUIFileDelegate::QUIFileDelegate(QObject* parent) : QObject(parent)
{
    connect(this, &QUIFileDelegate::emitReadRefreshUi, this, &QUIFileDelegate::slotRefreshUi,
            Qt::BlockingQueuedConnection);
}

void QUIFileDelegate::setUiObject(void* object)
{
    m_uiObject = object;
}

void* QUIFileDelegate::getUiObject()
{
    return m_uiObject;
}

void QUIFileDelegate::refreshUi(QString name, void* data)
{
    if (QThread::currentThread() == thread())
        slotRefreshUi(name, data);
    else
        emit emitReadRefreshUi(name, data);
}

void QUIFileDelegate::registerFunction(QString name, RefreshFunction function)
{
    m_functions.insert(name, std::move(function));
}

void QUIFileDelegate::slotRefreshUi(QString name, void* data)
{
    const auto it = m_functions.constFind(name);
    // An unknown name or an empty registered function is ignored, so a refresh sent before its
    // callback is registered does nothing.
    if (it != m_functions.constEnd() && *it)
        (*it)(getUiObject(), data);
}
