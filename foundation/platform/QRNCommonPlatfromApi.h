#pragma once

#include <QColor>
#include <QString>

// Overlay windows, revealing files and login items.
class QRNCommonPlatfromApi {
public:
    QRNCommonPlatfromApi() = default;

    // Makes the widget's window a red overlay above everything that lets the
    // mouse through to what lies below.
    static void setWindowsIgnoresMouse(void* widget);
    // The same overlay with the given background colour.
    static void setMacTransBackgroundColor(void* widget, const QColor& color);
    static void showFileInFolder(const char* utf8Path);
    // Starts the application at `path` at login, or stops doing so. Only the
    // entry of exactly that application is ever removed. Nothing happens when
    // nothing exists at the path.
    static void setAutoStartApp(const QString& path, bool enable);
};
