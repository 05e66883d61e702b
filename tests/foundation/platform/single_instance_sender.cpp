// Started by the single-instance test as the second instance:
//   single_instance_sender <identifier> <message> <timeout ms>
// Exit status 0 when the running instance took the message, 1 when it did
// not, 2 when no instance runs (this one became the first).
#include "foundation/platform/QtSingleApplication.h"

int main(int argc, char** argv)
{
    if (argc < 4)
        return 3;
    const QString id = QString::fromUtf8(argv[1]);
    const QString message = QString::fromUtf8(argv[2]);
    const int timeout = QByteArray(argv[3]).toInt();
    QtSingleApplication app(id, argc, argv);
    if (!app.isRunning())
        return 2;
    return app.sendMessage(message, timeout) ? 0 : 1;
}
