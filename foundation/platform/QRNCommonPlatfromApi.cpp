#include "foundation/platform/QRNCommonPlatfromApi.h"

#include "foundation/platform/QUiCommonInterface.h"
#include "platform/bundles/Bundle.h"
#include "platform/login-items/LoginItems.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <QWindow>

namespace {
void makeOverlay(void* pointer, const QColor& color)
{
    auto* widget = static_cast<QWidget*>(pointer);
    if (!widget)
        return;
    QWidget* window = widget->window();
    QWindow* native = window ? window->windowHandle() : nullptr;
    if (!native)
        return;
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, color);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setWindowOpacity(1.0);
    // Above every ordinary window, and the mouse passes through. Set on the
    // native window so a shown overlay is not hidden by the change.
    native->setFlags(native->flags() | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput);
    window->show();
    window->raise();
}

bool isOwnBundle(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()) == platform::Bundle::mainBundle().path();
}

// The program that starts the application at `path`: the program of a
// Name.app bundle, our own executable for our bundle, or the file itself.
QString programOf(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return isOwnBundle(path) ? QCoreApplication::applicationFilePath() : platform::Bundle(path).executablePath();
    return info.isExecutable() ? info.absoluteFilePath() : QString();
}
} // namespace

void QRNCommonPlatfromApi::setWindowsIgnoresMouse(void* widget)
{
    makeOverlay(widget, Qt::red);
}

void QRNCommonPlatfromApi::setMacTransBackgroundColor(void* widget, const QColor& color)
{
    makeOverlay(widget, color);
}

void QRNCommonPlatfromApi::showFileInFolder(const char* utf8Path)
{
    QUiCommonInterface::showFileInFolder(utf8Path);
}

void QRNCommonPlatfromApi::setAutoStartApp(const QString& path, bool enable)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    if (!enable) {
        platform::LoginItems::remove(path);
        return;
    }
    const QString program = programOf(path);
    if (program.isEmpty())
        return;
    const platform::Bundle bundle = isOwnBundle(path) ? platform::Bundle::mainBundle() : platform::Bundle(path);
    QString name = bundle.infoString(QStringLiteral("CFBundleDisplayName"));
    if (name.isEmpty())
        name = bundle.infoString(QStringLiteral("CFBundleName"));
    platform::LoginItems::add(path, program, name);
}
