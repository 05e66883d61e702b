#include "app/MainWindow.h"
#include "foundation/platform/QUiAnyUtiliy.h"
#include "foundation/log/MMLog.h"
#include "foundation/platform/QtSingleApplication.h"

namespace {

QtMessageHandler toolkitHandler = nullptr;

// Debug lines are for the program's log; standard error keeps the warnings and errors.
void routeMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtDebugMsg || type == QtInfoMsg) {
        MMLog("[Debug] %s", qUtf8Printable(text));
        return;
    }
    toolkitHandler(type, context, text);
}

} // namespace

int main(int argc, char* argv[])
{
    toolkitHandler = qInstallMessageHandler(routeMessage);
    QUiAnyUtiliy::QDpiScaleInit();
    QtSingleApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("helvetica neue"));
    font.setPixelSize(13);
    QApplication::setFont(font);

    // Another start of the program only brings the running one to the front.
    if (app.isRunning())
        return app.sendMessage(QString(), 5000) ? 0 : 1;

    int result = 0;
    {
        MainWindow window;
        app.setActivationWindow(&window, true);
        window.show();
        result = app.exec();
    }
    return result;
}
