#include "support/WindowManagerDisplay.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

extern char** environ;

namespace testing {

namespace {

constexpr auto kWait = std::chrono::seconds(15);

pid_t spawn(const QString& program, const QStringList& arguments, int displayFd)
{
    QList<QByteArray> bytes{QFile::encodeName(program)};
    for (const QString& a : arguments)
        bytes << a.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (displayFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, displayFd, 3);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

bool alive(pid_t pid)
{
    return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0;
}

template <typename Reply> using XReply = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> XReply<Reply> owned(Reply* reply)
{
    return XReply<Reply>(reply, &std::free);
}

xcb_atom_t atomNamed(xcb_connection_t* x, const char* name)
{
    auto reply = owned(xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QString nameOf(xcb_connection_t* x, xcb_atom_t atom)
{
    auto reply = owned(xcb_get_atom_name_reply(x, xcb_get_atom_name(x, atom), nullptr));
    return reply ? QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()))
                 : QString();
}

// The viewable windows inside a window that hold no viewable window themselves,
// placed relative to it.
void viewableLeaves(xcb_connection_t* x, xcb_window_t window, QPoint offset, QList<QRect>& out)
{
    auto tree = owned(xcb_query_tree_reply(x, xcb_query_tree(x, window), nullptr));
    if (!tree)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        auto attributes = owned(xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr));
        auto geometry = owned(xcb_get_geometry_reply(x, xcb_get_geometry(x, children[i]), nullptr));
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const QRect r(offset + QPoint(geometry->x, geometry->y), QSize(geometry->width, geometry->height));
        const qsizetype before = out.size();
        viewableLeaves(x, children[i], r.topLeft(), out);
        if (out.size() == before)
            out << r;
    }
}

} // namespace

WindowManagerDisplay::WindowManagerDisplay()
{
    s_instance = this;
    if (!start()) {
        stop(m_openbox);
        stop(m_xvfb);
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

WindowManagerDisplay::~WindowManagerDisplay()
{
    s_instance = nullptr;
    if (m_x)
        xcb_disconnect(m_x);
    stop(m_openbox);
    stop(m_xvfb);
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

bool WindowManagerDisplay::start()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty()) {
        m_installed = false;
        m_reason = QStringLiteral("%1 is not installed (scripts/install-deps installs it)")
                       .arg(xvfb.isEmpty() ? QStringLiteral("Xvfb") : QStringLiteral("openbox"));
        return false;
    }
    QByteArray folder = QDir::temp().filePath(QStringLiteral("wm-XXXXXX")).toLocal8Bit();
    if (!mkdtemp(folder.data())) {
        m_reason = QStringLiteral("no temporary folder");
        return false;
    }
    m_folder = QString::fromLocal8Bit(folder);

    // Xvfb picks a free display itself and writes its number to descriptor 3.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        m_reason = QStringLiteral("no pipe");
        return false;
    }
    m_xvfb = spawn(xvfb,
                   {QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                   fds[1]);
    ::close(fds[1]);
    QByteArray number;
    const auto until = std::chrono::steady_clock::now() + kWait;
    while (m_xvfb > 0 && !number.endsWith('\n') && std::chrono::steady_clock::now() < until) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char c;
            if (::read(fds[0], &c, 1) != 1)
                break;
            number += c;
        }
    }
    ::close(fds[0]);
    if (!number.endsWith('\n')) {
        m_reason = QStringLiteral("Xvfb did not start");
        return false;
    }
    qputenv("DISPLAY", ':' + number.trimmed());

    // Openbox runs its start-up command once it manages the screen.
    const QString ready = QDir(m_folder).filePath(QStringLiteral("ready"));
    m_openbox = spawn(
        openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + ready}, -1);
    while (alive(m_openbox) && !QFile::exists(ready) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!QFile::exists(ready)) {
        m_reason = QStringLiteral("openbox did not start");
        return false;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

WindowManagerDisplay::Frame WindowManagerDisplay::frameOf(quintptr window)
{
    Frame frame;
    if (!ready())
        return frame;
    if (!m_x)
        m_x = xcb_connect(nullptr, nullptr);
    xcb_connection_t* x = m_x;
    if (xcb_connection_has_error(x))
        return frame;

    const xcb_atom_t allowed = atomNamed(x, "_NET_WM_ALLOWED_ACTIONS");
    auto actions = owned(xcb_get_property_reply(
        x, xcb_get_property(x, 0, xcb_window_t(window), allowed, XCB_ATOM_ATOM, 0, 64), nullptr));
    if (actions && actions->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(actions.get()));
        for (int i = 0; i < xcb_get_property_value_length(actions.get()) / 4; ++i)
            frame.actions << nameOf(x, atoms[i]);
    }

    // The frame is the window manager's window, right below the root, that holds the window.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_window_t outer = xcb_window_t(window);
    for (;;) {
        auto tree = owned(xcb_query_tree_reply(x, xcb_query_tree(x, outer), nullptr));
        if (!tree || tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            break;
        outer = tree->parent;
    }
    auto geometry = owned(xcb_get_geometry_reply(x, xcb_get_geometry(x, outer), nullptr));
    auto inside = owned(
        xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, xcb_window_t(window), outer, 0, 0), nullptr));
    if (!geometry || !inside)
        return frame;
    frame.geometry = QRect(geometry->x, geometry->y, geometry->width, geometry->height);

    // Above the window: the title text (the widest piece) and the buttons (squares);
    // the lines of the border are too thin to be either.
    QList<QRect> pieces;
    viewableLeaves(x, outer, QPoint(), pieces);
    QList<QRect> titleBar;
    for (const QRect& r : std::as_const(pieces)) {
        if (r.bottom() < inside->dst_y && r.height() >= 8)
            titleBar << r;
    }
    QRect title;
    for (const QRect& r : std::as_const(titleBar)) {
        if (r.width() > title.width())
            title = r;
    }
    for (const QRect& r : std::as_const(titleBar)) {
        if (r.width() == r.height() && r.left() > title.right())
            ++frame.buttonsRightOfTitle;
    }
    return frame;
}

void WindowManagerDisplay::stop(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
}

} // namespace testing
