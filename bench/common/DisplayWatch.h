// Watches an X display from outside the programs that draw on it: the top-level windows they
// make and the moments the server receives their drawing (the DAMAGE extension), and sends them
// mouse and keys as a user would (XTEST). The program timed needs nothing of ours inside it, so
// the shipped program and a reference are timed the same way.
#pragma once

#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>

class DisplayWatch
{
public:
    DisplayWatch();
    ~DisplayWatch();
    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;

    // Connects to $DISPLAY, or without one starts a virtual X server of its own and sets
    // $DISPLAY to it for the programs started afterwards. False with the reason when neither
    // works or the server lacks DAMAGE or XTEST.
    bool open(QString* reason);

    // A monotonic clock in nanoseconds, the one every time below is given in.
    static qint64 now();

    // Windows made from here on are the ones waited for; earlier ones are forgotten.
    void forgetWindows();

    // The first drawing by its program into a new top-level window of at least minimum's size:
    // when the server received it, and the window. 0 when none came within timeoutMs.
    qint64 waitFirstPaint(int timeoutMs, const QSize& minimum, uint32_t* window = nullptr);

    // The first drawing into `area` of `window` (window coordinates) received after `since`.
    // 0 when none came within timeoutMs.
    qint64 waitPaint(uint32_t window, const QRect& area, qint64 since, int timeoutMs);

    // Waits until `area` of `window` has received no drawing for quietMs (at most timeoutMs);
    // returns when its last drawing came (0: none since the window was made).
    qint64 waitQuiet(uint32_t window, const QRect& area, int quietMs, int timeoutMs);

    // The window's place on the screen.
    QRect geometry(uint32_t window) const;

    // What the window shows in `area` (window coordinates).
    QImage grab(uint32_t window, const QRect& area);

    // A left click at a point of the screen; returns when the server has it.
    void click(const QPoint& at);
    // A key pressed and released, named by its keysym (letters, digits and space are their own
    // characters); returns when the server has it.
    void key(uint32_t keysym);

private:
    struct Window
    {
        QRect geometry;
        uint32_t damage = 0;
    };
    // Handles one event; returns the window it drew into (with the drawn area), or 0.
    uint32_t handle(xcb_generic_event_t* event, QRect* drawn);
    // Whether anything but the server's background fill is drawn on the window.
    bool drawnOn(uint32_t window);
    // The next event within timeoutMs, or nullptr.
    xcb_generic_event_t* next(int timeoutMs);
    // Handles the display's events until `accept` takes a drawing (the window, its area and the
    // time it was seen) by returning a time other than 0; that time, or 0 after `timeoutMs`.
    qint64 waitForDrawing(int timeoutMs, const std::function<qint64(uint32_t, const QRect&, qint64)>& accept);
    void sync();

    QProcess m_server;
    xcb_connection_t* m_connection = nullptr;
    uint32_t m_root = 0;
    uint8_t m_damageEvent = 0;
    QHash<uint32_t, Window> m_windows;
};
