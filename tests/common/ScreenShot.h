#pragma once

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

// Pictures of windows as an X server shows them, kept with the test output for a person to look
// at. The _x twin of a test (sonavex_x_twin) runs it under Xvfb with SONAVEX_SCREENSHOT_DIR set.
namespace ScreenShot {

inline QString folder() { return qEnvironmentVariable("SONAVEX_SCREENSHOT_DIR"); }

inline bool available()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && !folder().isEmpty();
}

// The screen's pixels in `area` (global coordinates), so popups and translucent edges look as
// they do for the user.
inline bool save(const QRect& area, const char* name)
{
    if (!available() || !QDir().mkpath(folder()))
        return false;
    QApplication::processEvents();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    return !shot.isNull() && shot.save(QDir(folder()).filePath(QLatin1String(name)));
}

inline bool save(QWidget& window, const char* name) { return save(window.frameGeometry(), name); }

} // namespace ScreenShot
