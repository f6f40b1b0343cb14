#include "platform/ui/X11Window.h"

#include <QGuiApplication>
#include <QList>
#include <QWindow>

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace platform::x11 {

namespace {

template <typename Reply> using XReply = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> XReply<Reply> owned(Reply* reply)
{
    return XReply<Reply>(reply, &std::free);
}

// Qt's own connection, so that what is set here reaches the server before Qt maps the window.
xcb_connection_t* connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* x, const QByteArray& name)
{
    auto reply =
        owned(xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The values of a property made of 32-bit items (atoms, windows).
QList<uint32_t> items(xcb_connection_t* x, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    QList<uint32_t> out;
    auto reply = owned(xcb_get_property_reply(x, xcb_get_property(x, 0, window, property, type, 0, 64), nullptr));
    if (reply && reply->format == 32) {
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
            out << values[i];
    }
    return out;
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
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const QList<uint32_t> own = items(x, root, check, XCB_ATOM_WINDOW);
    if (own.size() != 1 || items(x, own.first(), check, XCB_ATOM_WINDOW) != own)
        return QByteArray();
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
    if (!types.isEmpty() && types.first() == first)
        return;
    types.removeAll(first);
    types.prepend(first);
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_ATOM, 32, uint32_t(types.size()),
                        types.constData());
    xcb_flush(x);
}

} // namespace platform::x11
