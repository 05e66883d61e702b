/*
 * Implements window placement in coordinates that start at the bottom left of the primary screen,
 * minimizing, keeping child windows above their parents, and a strict UTF-8 to UTF-32 decoder. The
 * position functions flip y against the primary screen height. For the same window height,
 * getWindowPos and setWgtGeometry therefore invert each other.
 */
#include "foundation/platform/RnMacosInterface.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

// Each code point is stored in one wchar_t, which needs 32 bits.
static_assert(sizeof(wchar_t) == 4, "wide characters must hold UTF-32");

namespace {
QWidget* nativeWindowOf(QWidget* widget)
{
    if (!widget)
        return nullptr;
    QWidget* window = widget->window();
    // A widget whose window has no native handle yet counts as having none.
    return window && window->windowHandle() ? window : nullptr;
}

int primaryScreenHeight()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen the height is 0, and the flip yields negative y values.
    return screen ? screen->geometry().height() : 0;
}
} // namespace

QPoint RnMacosInterface::getGlobalPos()
{
    return QCursor::pos();
}

QPoint RnMacosInterface::getWindowPos(QWidget* widget)
{
    QWidget* window = nativeWindowOf(widget);
    if (!window)
        return {0, 0};
    const QRect frame = window->frameGeometry();
    // Example: screen height 1080, frame y 100 and window height 600 give y 380. The client height
    // is used here, not the frame's.
    return {frame.x(), primaryScreenHeight() - frame.y() - window->height()};
}

void RnMacosInterface::showMinimize(QWidget* widget)
{
    if (widget)
        widget->window()->showMinimized();
}

void RnMacosInterface::setWgtGeometry(QWidget* widget, int x, int y, int width, int height)
{
    if (!widget)
        return;
    QWidget* window = widget->window();
    // This is the inverse of getWindowPos: y 380 and height 600 on a 1080 screen place the window
    // at 100.
    window->setGeometry(x, primaryScreenHeight() - y - height, width, height);
    window->update();
}

void RnMacosInterface::setWgtTopLevel(QWidget* widget)
{
    if (!widget || !widget->parentWidget() || !(widget->windowFlags() & Qt::Window))
        return;
    QWindow* own = widget->windowHandle();
    QWidget* parentWindow = widget->parentWidget()->window();
    QWindow* parent = parentWindow ? parentWindow->windowHandle() : nullptr;
    if (!own || !parent)
        return;
    // A transient parent keeps the window above its parent's window.
    own->setTransientParent(parent);
    widget->raise();
}

void RnMacosInterface::hideDock()
{
    // No dock icon to hide on this desktop.
}

std::optional<std::wstring> RnMacosInterface::ConvertCharToUtft32(const char* utf8)
{
    if (!utf8)
        return std::nullopt;
    std::wstring out;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        const unsigned char lead = *p;
        char32_t code = 0;
        int extra = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            // Example: C3 A9 has the lead bits 110, which give 0x03, and then (0x03 << 6) | 0x29 =
            // 0xE9.
            code = lead & 0x1F;
            extra = 1;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0F;
            extra = 2;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07;
            extra = 3;
            minimum = 0x10000;
        } else {
            // Continuation bytes (0x80 to 0xBF) and leads from 0xF8 up cannot start a character.
            return std::nullopt;
        }
        ++p;
        for (int i = 0; i < extra; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) // also stops at the terminator
                return std::nullopt;
            code = (code << 6) | (*p & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are no UTF-8.
        if (code < minimum || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return std::nullopt;
        out.push_back(static_cast<wchar_t>(code));
    }
    return out;
}
