/*
 * Talks to an X11 window manager over Qt's own xcb connection. It interns atoms, reads 32-bit
 * properties, rewrites a window's type and state lists, asks for frame extents and requests
 * activation. Each public function first fetches the connection, which is null off the xcb
 * platform or without a native window, and then returns an empty or false value. Replies are freed
 * through owned(). Writes are flushed at once, so the server has them before Qt goes on to map the
 * window.
 */
#include "platform/ui/X11Window.h"

#include <QGuiApplication>
#include <QList>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include <xcb/xcb.h>

namespace platform::x11 {

namespace {

// xcb hands back replies allocated with malloc, so the holder releases them with std::free on
// every return path, including a null reply.
template <typename Reply> using XReply = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> XReply<Reply> owned(Reply* reply)
{
    return XReply<Reply>(reply, &std::free);
}

// Qt's own connection, so that what is set here reaches the server before Qt maps the window.
xcb_connection_t* connection()
{
    // Other platforms, such as offscreen or wayland, give null here, and every caller then does
    // nothing.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* x, const QByteArray& name)
{
    // only_if_exists is 0, so an unknown name is created rather than refused; only a failed
    // request gives XCB_ATOM_NONE.
    auto reply =
        owned(xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The values of a property made of 32-bit items (atoms, windows, numbers).
QList<uint32_t> items(xcb_connection_t* x, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                      uint32_t most = 64)
{
    QList<uint32_t> out;
    // The length is counted in 32-bit units, so `most` = 64 reads at most 64 items and cuts a
    // longer property. delete = 0 leaves the property in place.
    auto reply = owned(xcb_get_property_reply(x, xcb_get_property(x, 0, window, property, type, 0, most), nullptr));
    // Only format 32 is read; an absent property or an 8- or 16-bit one gives an empty list.
    if (reply && reply->format == 32) {
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        // The value length is in bytes, so 12 bytes give 3 items.
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
            out << values[i];
    }
    return out;
}

xcb_window_t rootOf(xcb_connection_t* x)
{
    // The root of the first screen in the connection setup.
    return xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
}

} // namespace

QByteArray windowManagerName()
{
    xcb_connection_t* x = connection();
    if (!x)
        return QByteArray();
    // The window manager names a window of its own on the root window, which
    // names itself too; one left behind by a window manager that ended does not.
    const xcb_atom_t check = atom(x, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t root = rootOf(x);
    const QList<uint32_t> own = items(x, root, check, XCB_ATOM_WINDOW);
    // Exactly one window must be named, and that window's own property must name itself. Otherwise
    // the result is empty, as if no window manager ran.
    if (own.size() != 1 || items(x, own.first(), check, XCB_ATOM_WINDOW) != own)
        return QByteArray();
    // Read as UTF8_STRING, up to 64 units (256 bytes); a longer name is cut off.
    auto name = owned(xcb_get_property_reply(
        x, xcb_get_property(x, 0, own.first(), atom(x, "_NET_WM_NAME"), atom(x, "UTF8_STRING"), 0, 64), nullptr));
    if (!name)
        return QByteArray();
    return QByteArray(static_cast<const char*>(xcb_get_property_value(name.get())),
                      xcb_get_property_value_length(name.get()));
}

void declareWindowTypeFirst(QWindow* window, const QByteArray& type)
{
    xcb_connection_t* x = connection();
    if (!x || !window || !window->handle())
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t property = atom(x, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t first = atom(x, type);
    QList<uint32_t> types = items(x, id, property, XCB_ATOM_ATOM);
    // If the type is already first, nothing is written.
    if (!types.isEmpty() && types.first() == first)
        return;
    // Removing the type before putting it in front keeps it to a single entry: [NORMAL, MENU]
    // becomes [MENU, NORMAL].
    types.removeAll(first);
    types.prepend(first);
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_ATOM, 32, uint32_t(types.size()),
                        types.constData());
    xcb_flush(x);
}

void declareState(QWindow* window, const QByteArray& state)
{
    xcb_connection_t* x = connection();
    if (!x || !window || !window->handle())
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t property = atom(x, "_NET_WM_STATE");
    const xcb_atom_t added = atom(x, state);
    QList<uint32_t> states = items(x, id, property, XCB_ATOM_ATOM);
    // A new state goes at the end, keeping the order of those already set.
    if (states.contains(added))
        return;
    states << added;
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_ATOM, 32, uint32_t(states.size()),
                        states.constData());
    xcb_flush(x);
}

QMargins frameExtents(QWindow* window)
{
    xcb_connection_t* x = connection();
    if (!x || !window || !window->handle())
        return QMargins();
    const xcb_window_t root = rootOf(x);
    const xcb_atom_t request = atom(x, "_NET_REQUEST_FRAME_EXTENTS");
    // A window manager that does not list the request among up to 1024 supported atoms is not
    // asked, and the result is null.
    if (!items(x, root, atom(x, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 1024).contains(request))
        return QMargins();
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t extents = atom(x, "_NET_FRAME_EXTENTS");
    // What a window manager left there when it framed the window before is no answer.
    xcb_delete_property(x, id, extents);
    // Zero-initialised, since the request carries no data beyond its type and window.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = request;
    // Sent to the root with the substructure masks, because that is where the window manager
    // listens for client requests.
    xcb_send_event(x, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(x);
    // The answer is a property on the window; a window manager that has the
    // screen answers within milliseconds, and one that does not is not waited for long.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    // Polls every 2 ms for up to 500 ms, blocking the calling thread meanwhile.
    do {
        const QList<uint32_t> lrtb = items(x, id, extents, XCB_ATOM_CARDINAL);
        if (lrtb.size() == 4)
            return QMargins(int(lrtb[0]), int(lrtb[2]), int(lrtb[1]), int(lrtb[3]));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < until);
    return QMargins();
}

bool requestActivation(QWindow* window, uint32_t time)
{
    xcb_connection_t* x = connection();
    if (!x || !window || !window->handle())
        return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = atom(x, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1; // an application's request
    event.data.data32[1] = time;
    xcb_send_event(x, 0, rootOf(x), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(x);
    // True only means the request was sent, not that the window got the keyboard.
    return true;
}

} // namespace platform::x11
