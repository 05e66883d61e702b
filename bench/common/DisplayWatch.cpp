/*
 * Times, from outside, when programs on an X display draw into their top-level windows, and drives
 * those programs with synthetic mouse and key input. open must run before any other call: it
 * connects, starting a private Xvfb when DISPLAY is empty, and selects notice of the root's
 * children being created, configured and destroyed. handle keeps m_windows in step, giving each
 * new top-level window a raw-rectangle DAMAGE object and turning each damage notify for a known
 * window into its id plus the drawn rectangle. The waits pull events through next and handle and
 * hand those drawings to a test, while sync makes sent requests take effect before a call returns.
 */
#include "DisplayWatch.h"


#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>

DisplayWatch::DisplayWatch() = default;

// Disconnects first, then stops the server open started: a terminate, a kill if it has not exited
// within 5 s, and a last wait for the kill to take effect.
DisplayWatch::~DisplayWatch()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(5000);
    }
}

// Only differences of these values mean anything, as the steady clock's epoch is arbitrary, but it
// never goes back.
qint64 DisplayWatch::now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool DisplayWatch::open(QString* reason)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        // The server names the display it found free on the descriptor given.
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        // -noreset keeps the server from resetting whenever its last client leaves between runs,
        // and separate channels keep its stderr out of the line read below.
        m_server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                                "-noreset"});
        if (!m_server.waitForStarted(10000) || !m_server.waitForReadyRead(30000)) {
            *reason = QStringLiteral("no $DISPLAY and no virtual X server (Xvfb) starts");
            return false;
        }
        // The line holds just the display number; with 5 written, DISPLAY becomes ":5", which
        // xcb_connect(nullptr) below and programs started later both read.
        const QByteArray number = m_server.readLine().trimmed();
        qputenv("DISPLAY", ":" + number);
    }
    // xcb_connect returns a connection object even when it fails, so the error is checked rather
    // than a null.
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        *reason = QStringLiteral("cannot connect to the X display ") + qEnvironmentVariable("DISPLAY");
        return false;
    }
    // The root of the first screen; windows created directly under it are the top-level ones
    // handle watches.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    const xcb_query_extension_reply_t* test = xcb_get_extension_data(m_connection, &xcb_test_id);
    if (!damage || !damage->present || !test || !test->present) {
        *reason = QStringLiteral("the X server lacks the DAMAGE or XTEST extension");
        return false;
    }
    // DAMAGE event codes are offset by where this server placed the extension, so the notify code
    // is known only now.
    m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    // Announces the client's version, which DAMAGE expects before its other requests; the reply's
    // content is not needed.
    free(xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
    // New top-level windows, their places and their mapping.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    // After this round trip the selection is in force, so every window created once open returns
    // is reported.
    sync();
    return true;
}

void DisplayWatch::sync()
{
    // The reply to a request comes only after the server has handled everything sent before it, so
    // this is a flush plus a wait for the server to catch up.
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void DisplayWatch::forgetWindows()
{
    // What is queued belongs to the windows forgotten.
    sync();
    // Queued events go through handle rather than straight to free, so windows created up to now
    // are recorded and their damage objects destroyed with the rest below.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        QRect drawn;
        handle(event, &drawn);
        free(event);
    }
    for (const Window& window : qAsConst(m_windows))
        xcb_damage_destroy(m_connection, window.damage);
    m_windows.clear();
    // Sends the destroy requests now instead of leaving them for a later request to carry.
    xcb_flush(m_connection);
}

xcb_generic_event_t* DisplayWatch::next(int timeoutMs)
{
    // Events xcb has already read off the socket come first: poll would not report them, since
    // they no longer wait on the descriptor.
    if (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
        return event;
    pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    if (::poll(&descriptor, 1, timeoutMs) <= 0)
        return nullptr;
    // Can still be nullptr when the data that arrived is not a whole event; callers treat that
    // like a timeout.
    return xcb_poll_for_event(m_connection);
}

uint32_t DisplayWatch::handle(xcb_generic_event_t* event, QRect* drawn)
{
    // The top bit marks events another client sent through SendEvent; masking it treats those like
    // the server's own.
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
        const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
        // Children of other windows and repeated creates are skipped, so each top-level window
        // gets exactly one damage object.
        if (created->parent != m_root || m_windows.contains(created->window))
            return 0;
        // Watched from its creation: a program maps a window and waits for the server's word
        // before it draws, so the watch is in place long before the first drawing.
        Window window;
        window.geometry = QRect(created->x, created->y, created->width, created->height);
        window.damage = xcb_generate_id(m_connection);
        // Raw rectangles report each drawing as its own notify without the client having to
        // subtract damage, so every drawing gets a time.
        xcb_damage_create(m_connection, window.damage, created->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(m_connection);
        m_windows.insert(created->window, window);
    } else if (type == XCB_CONFIGURE_NOTIFY) {
        const auto* configured = reinterpret_cast<xcb_configure_notify_event_t*>(event);
        auto it = m_windows.find(configured->window);
        if (it != m_windows.end())
            it->geometry = QRect(configured->x, configured->y, configured->width, configured->height);
    } else if (type == XCB_DESTROY_NOTIFY) {
        // The server frees the window's damage object with it.
        m_windows.remove(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
    } else if (type == m_damageEvent) {
        const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
        auto it = m_windows.find(damage->drawable);
        // Drawing into windows that are not top-level, or that were created before forgetWindows,
        // is no result.
        if (it == m_windows.end())
            return 0;
        *drawn = QRect(damage->area.x, damage->area.y, damage->area.width, damage->area.height);
        return damage->drawable;
    }
    return 0;
}

qint64 DisplayWatch::waitForDrawing(int timeoutMs, const std::function<qint64(uint32_t, const QRect&, qint64)>& accept)
{
    // Example: timeoutMs 5000 puts the deadline 5e9 ns ahead; each pass recomputes the whole
    // milliseconds left, and the loop ends once less than 1 ms remains.
    const qint64 deadline = now() + qint64(timeoutMs) * 1000000;
    for (qint64 left = timeoutMs; left > 0; left = (deadline - now()) / 1000000) {
        xcb_generic_event_t* event = next(int(left));
        if (!event)
            continue;
        QRect drawn;
        const uint32_t into = handle(event, &drawn);
        free(event);
        if (!into)
            continue;
        // accept gets the time the event was handled here; its non-zero answer ends the wait and
        // becomes the result.
        if (const qint64 at = accept(into, drawn, now()))
            return at;
    }
    return 0;
}

qint64 DisplayWatch::waitFirstPaint(int timeoutMs, const QSize& minimum, uint32_t* window)
{
    return waitForDrawing(timeoutMs, [&](uint32_t into, const QRect&, qint64) -> qint64 {
        // into is always a key here, because handle returns only windows held in m_windows.
        const QRect& geometry = m_windows[into].geometry;
        // Windows smaller than minimum, or still showing only the background fill, are passed
        // over, and the wait goes on to later drawings.
        if (geometry.width() < minimum.width() || geometry.height() < minimum.height() || !drawnOn(into))
            return 0;
        // After the look at its pixels, as the window counts as painted only then.
        const qint64 at = now();
        if (window)
            *window = into;
        return at;
    });
}

qint64 DisplayWatch::waitPaint(uint32_t window, const QRect& area, qint64 since, int timeoutMs)
{
    return waitForDrawing(timeoutMs, [&](uint32_t into, const QRect& drawn, qint64 at) -> qint64 {
        // The strict comparison drops drawings handled at the instant since; areas are in window
        // coordinates, as damage rectangles are.
        return into == window && at > since && drawn.intersects(area) ? at : 0;
    });
}

qint64 DisplayWatch::waitQuiet(uint32_t window, const QRect& area, int quietMs, int timeoutMs)
{
    const qint64 deadline = now() + qint64(timeoutMs) * 1000000;
    // Stays 0 unless a matching drawing arrives during this call.
    qint64 last = 0;
    // The quiet period starts now and restarts at each matching drawing.
    qint64 quietFrom = now();
    while (now() < deadline) {
        // Example: with quietMs 300 and the last matching drawing 120 ms ago, 180 ms remain to
        // wait.
        const qint64 left = quietFrom + qint64(quietMs) * 1000000 - now();
        if (left <= 0)
            break;
        // Whole milliseconds plus one, since under 1 ms left would otherwise give poll a timeout
        // of 0 and spin; 0.4 ms left becomes 1 ms.
        xcb_generic_event_t* event = next(int(left / 1000000) + 1);
        if (!event)
            continue;
        QRect drawn;
        const uint32_t into = handle(event, &drawn);
        free(event);
        if (into == window && drawn.intersects(area))
            last = quietFrom = now();
    }
    return last;
}

bool DisplayWatch::drawnOn(uint32_t window)
{
    // The server fills a window that has a background (the transparent black of a translucent
    // one) when it is mapped, before the program has drawn anything: that fill is no painting.
    // Across the middle, a painted window shows something else.
    const QRect area = QRect(QPoint(0, 0), geometry(window).size());
    // Samples one row across the middle and one column down it; for a 1280 by 1024 window those
    // are row 512 and column 640.
    for (const QRect& line : {QRect(0, area.height() / 2, area.width(), 1), QRect(area.width() / 2, 0, 1, area.height())}) {
        const QImage strip = grab(window, line);
        for (int y = 0; y < strip.height(); ++y) {
            const auto* pixels = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
            for (int x = 0; x < strip.width(); ++x) {
                // The mask drops the alpha byte, so transparent black counts as unpainted, just as
                // opaque black does.
                if (pixels[x] & 0xffffff)
                    return true;
            }
        }
    }
    return false;
}

QRect DisplayWatch::geometry(uint32_t window) const
{
    // An unknown window yields a default Window, hence an empty QRect.
    return m_windows.value(window).geometry;
}

QImage DisplayWatch::grab(uint32_t window, const QRect& area)
{
    // ~0u asks for all planes; the area is narrowed to the protocol's 16-bit fields.
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(area.x()), int16_t(area.y()),
                      uint16_t(area.width()), uint16_t(area.height()), ~0u),
        nullptr);
    // An error, such as a window already gone, gives no reply and so a null image.
    if (!reply)
        return QImage();
    // Depth 24 and 32 both come as 32 bits a pixel, blue first.
    QImage image(xcb_get_image_data(reply), area.width(), area.height(), area.width() * 4, QImage::Format_RGB32);
    // The image was built over the reply's buffer; the copy owns its pixels before that buffer is
    // freed.
    image = image.copy();
    free(reply);
    return image;
}

void DisplayWatch::click(const QPoint& at)
{
    // Absolute motion to the point in root, hence screen, coordinates, then button 1 down and up
    // wherever the pointer now is.
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, int16_t(at.x()),
                        int16_t(at.y()), 0);
    xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void DisplayWatch::key(uint32_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    // Example: keycodes 8 to 255 make 248 keycodes to fetch.
    const uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count), nullptr);
    if (!map)
        return;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    uint8_t code = 0;
    // Each keycode holds keysyms_per_keycode entries; only the first of each is compared, and the
    // lowest matching keycode wins.
    for (int key = 0; key < count && !code; ++key) {
        if (syms[key * map->keysyms_per_keycode] == keysym)
            code = uint8_t(setup->min_keycode + key);
    }
    free(map);
    // A keysym found on no key sends no input and reports nothing.
    if (!code)
        return;
    xcb_test_fake_input(m_connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}
