#pragma once

#include <QPoint>

#include <optional>
#include <string>

class QWidget;

// Native window operations and the UTF-8 to UTF-32 conversion.
class RnMacosInterface {
public:
    RnMacosInterface() = default;

    static QPoint getGlobalPos();
    // The window's frame origin with the origin at the bottom left of the
    // primary screen: (frame x, screen height - frame y - window height);
    // (0, 0) for a null widget or one without a native window.
    static QPoint getWindowPos(QWidget* widget);
    static void showMinimize(QWidget* widget);
    // The rectangle in the same bottom-left screen coordinates as getWindowPos.
    static void setWgtGeometry(QWidget* widget, int x, int y, int width, int height);
    // Keeps a window with a parent in front of its parent's window.
    static void setWgtTopLevel(QWidget* widget);
    static void hideDock();
    // The text as UTF-32 wide characters (wchar_t is 32 bits here); the caller
    // owns the result, so threads never share a buffer. Empty (no value) for
    // a null pointer or text that is not valid UTF-8.
    static std::optional<std::wstring> ConvertCharToUtft32(const char* utf8);
};
