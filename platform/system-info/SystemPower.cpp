#include "platform/system-info/SystemPower.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace platform {

namespace {
void callLoginManager(const char* method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QString::fromLatin1(method));
    // interactive: let the manager ask for the rights when policy wants it.
    call << true;
    QDBusConnection::systemBus().call(call, QDBus::NoBlock);
}
} // namespace

void SystemPower::powerOff()
{
    callLoginManager("PowerOff");
}

void SystemPower::suspend()
{
    callLoginManager("Suspend");
}

} // namespace platform
