/*
 * Asks the X server, over the application's XCB connection, for its keyboard control state and
 * turns the LED mask into the three lock-key flags; without a connection or a reply, every flag
 * stays false.
 */
#include "mframe/controls/lockkeys.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

LockKeys ReadLockKeys()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    const std::unique_ptr<xcb_get_keyboard_control_reply_t, decltype(&std::free)> reply(
        xcb_get_keyboard_control_reply(connection, xcb_get_keyboard_control(connection), nullptr), &std::free);
    if (!reply)
        return {};
    // The server's keyboard lights 1, 2 and 3 are Caps, Num and Scroll Lock.
    const uint32_t leds = reply->led_mask;
    return {(leds & 1u) != 0, (leds & 2u) != 0, (leds & 4u) != 0};
}
