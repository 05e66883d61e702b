/*
 * Keeps one instance per identifier by delegating to a QtLocalPeer created in the constructor, and
 * relays its messages and file-open events as messageReceived. An optional activation window is
 * held through QPointer and brought forward when a message arrives. A one-shot flag can swallow
 * the next such request.
 */
#include "foundation/platform/QtSingleApplication.h"

#include "foundation/platform/QtLocalPeer.h"

#include <QFileOpenEvent>
#include <QWidget>

QtSingleApplication::QtSingleApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    initialize(QString());
}

QtSingleApplication::QtSingleApplication(const QString& id, int& argc, char** argv)
    : QApplication(argc, argv)
{
    initialize(id);
}

QtSingleApplication::~QtSingleApplication() = default;

void QtSingleApplication::initialize(const QString& id)
{
    // The peer gets this application as its parent, and its messages are forwarded as this
    // object's signal.
    m_peer = new QtLocalPeer(this, id);
    connect(m_peer, &QtLocalPeer::messageReceived, this, &QtSingleApplication::messageReceived);
}

bool QtSingleApplication::isRunning()
{
    return m_peer->isClient();
}

QString QtSingleApplication::id() const
{
    return m_peer->applicationId();
}

QString QtSingleApplication::socketName() const
{
    return m_peer->socketName();
}

void QtSingleApplication::setActivationWindow(QWidget* window, bool activateOnMessage)
{
    m_activationWindow = window;
    // Disconnecting first keeps repeated calls from connecting the slot twice, which would
    // activate the window once per connection.
    disconnect(m_peer, &QtLocalPeer::messageReceived, this, &QtSingleApplication::activateWindow);
    if (activateOnMessage)
        connect(m_peer, &QtLocalPeer::messageReceived, this, &QtSingleApplication::activateWindow);
}

QWidget* QtSingleApplication::activationWindow() const
{
    return m_activationWindow;
}

void QtSingleApplication::setActivationWindowTempState()
{
    activationTempState = true;
}

QString QtSingleApplication::checkSocketNameForPath(QString& appPath)
{
    return QtLocalPeer::checkSocketName(appPath, true);
}

bool QtSingleApplication::sendMessage(const QString& message, int timeout)
{
    return m_peer->sendMessage(message, timeout);
}

bool QtSingleApplication::sendMessageToSocket(const QString& socketName, const QString& message, int timeout)
{
    return QtLocalPeer::sendMessageToSocket(socketName, message, timeout);
}

void QtSingleApplication::activateWindow()
{
    // The flag is cleared as it is used, so only one request is swallowed, even when no window is
    // set.
    if (activationTempState) {
        activationTempState = false;
        return;
    }
    // QPointer reads as null once the window is destroyed.
    if (!m_activationWindow)
        return;
    // Only the minimized bit is cleared; a maximized or full-screen state stays.
    m_activationWindow->setWindowState(m_activationWindow->windowState() & ~Qt::WindowMinimized);
    m_activationWindow->raise();
    m_activationWindow->activateWindow();
}

bool QtSingleApplication::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen)
        emit messageReceived(static_cast<QFileOpenEvent*>(event)->file());
    return QApplication::event(event);
}
