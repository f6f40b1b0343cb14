/*
 * Gives tests a real X display with a real window manager. It starts Xvfb on a free display and
 * then openbox or metacity, chosen by REGISTER_WINDOW_MANAGER, and sets DISPLAY and
 * QT_QPA_PLATFORM to xcb; on any failure it stops what it started, keeps a reason and switches Qt
 * to offscreen. Its xcb connection, opened once Xvfb reports its display, carries all later
 * requests: reading and giving focus, typing and clicking through XTEST, asking the manager to
 * activate a window, and reading a frame from the window tree and screen pixels. pressTogether and
 * activateFromTaskBar end on windowManagerCaughtUp so the manager's reaction is in before the test
 * checks it. Qt reads QT_QPA_PLATFORM when the application object is made, so this object must
 * exist first.
 */
#include "support/WindowManagerDisplay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>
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
#include <xcb/xtest.h>

// The process environment, which spawn reads to pass on each variable not replaced.
extern char** environ;

namespace testing {

namespace {

// One deadline of this length covers both Xvfb reporting its display and the window manager coming
// up, not each separately.
constexpr auto kWait = std::chrono::seconds(15);

// Starts a program with descriptor 3 on the display's pipe (when given) and
// the environment changed by the given "NAME=value" entries.
pid_t spawn(const QString& program, const QStringList& arguments, int displayFd, const QStringList& environment = {})
{
    // These byte arrays must outlive posix_spawn, because argv and envp only point into them.
    QList<QByteArray> bytes{QFile::encodeName(program)};
    for (const QString& a : arguments)
        bytes << a.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    QList<QByteArray> variables;
    for (const QString& e : environment)
        variables << e.toLocal8Bit();
    // Given entries come first, and an inherited entry is dropped when a given one has its name;
    // the name keeps its '=', so XDG_CONFIG_HOME=... replaces only that variable and not a longer
    // name that starts the same way.
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        const QByteArray name = entry.left(entry.indexOf('=') + 1);
        if (std::none_of(variables.cbegin(), variables.cend(), [&](const QByteArray& v) { return v.startsWith(name); }))
            variables << entry;
    }
    std::vector<char*> envp;
    for (QByteArray& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 puts the pipe's write end at descriptor 3 in the child, and that copy is not
    // close-on-exec, so it stays open in Xvfb while the pipe's own descriptors close on exec.
    if (displayFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, displayFd, 3);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // -1 when the program could not be started; alive and stop treat any pid of 0 or less as no
    // process.
    return rc == 0 ? pid : -1;
}

bool alive(pid_t pid)
{
    // waitpid with WNOHANG returns 0 only while the child still runs; once it has exited this call
    // reaps it, and later calls also return false.
    return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0;
}

// xcb replies are allocated with malloc and belong to the caller; this pointer frees them and is
// null when the request failed.
template <typename Reply> using XReply = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> XReply<Reply> owned(Reply* reply)
{
    return XReply<Reply>(reply, &std::free);
}

xcb_atom_t atomNamed(xcb_connection_t* x, const char* name)
{
    // only_if_exists is 0, so the server creates the atom if none has that name; NONE comes back
    // only when the request fails.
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
    // A failed tree query, such as for a window already destroyed, adds nothing.
    auto tree = owned(xcb_query_tree_reply(x, xcb_query_tree(x, window), nullptr));
    if (!tree)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        auto attributes = owned(xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr));
        auto geometry = owned(xcb_get_geometry_reply(x, xcb_get_geometry(x, children[i]), nullptr));
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        // Geometry is relative to the parent, so adding the parent's offset gives coordinates in
        // the starting window: a 100x20 child at (4,2) inside a child at (10,0) lands at (14,2).
        const QRect r(offset + QPoint(geometry->x, geometry->y), QSize(geometry->width, geometry->height));
        const qsizetype before = out.size();
        viewableLeaves(x, children[i], r.topLeft(), out);
        // A window counts as a leaf when none of its children was added, which includes one whose
        // children are all unmapped.
        if (out.size() == before)
            out << r;
    }
}

// What is drawn in a title bar between two columns, as pieces of columns from
// the right: what differs from the colour most of the bar's row has is a
// mark, and marks less than a few pixels apart are one piece (the letters of
// the title are one, each button's picture is one).
QList<std::pair<int, int>> titleBarPieces(const QImage& bar, int from, int to)
{
    constexpr int kGap = 10;
    const int height = bar.height();
    QList<QRgb> background;
    // Each row's background is its most frequent colour across the whole width, even when only
    // part of the bar is searched.
    for (int y = 0; y < height; ++y) {
        QHash<QRgb, int> count;
        for (int x = 0; x < bar.width(); ++x)
            ++count[bar.pixel(x, y)];
        background << std::max_element(count.cbegin(), count.cend()).key();
    }
    const auto marked = [&](int x) {
        for (int y = 0; y < height; ++y) {
            const QRgb a = bar.pixel(x, y);
            const QRgb b = background.at(y);
            // A column is a mark when some row's pixel differs from that row's background by more
            // than 48, summed over red, green and blue.
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 48)
                return true;
        }
        return false;
    };
    QList<std::pair<int, int>> pieces;
    // Columns run from to - 1 down to from, clamped to the image, so pieces come out right to left
    // as (left, right) pairs.
    for (int x = std::min(to, int(bar.width())) - 1; x >= std::max(from, 0); --x) {
        if (!marked(x))
            continue;
        // A mark within kGap columns of the last piece's left edge extends it: marks at 90, 85 and
        // 60 give (85, 90), then (60, 60), since 85 - 60 is more than 10.
        if (!pieces.isEmpty() && pieces.last().first - x <= kGap)
            pieces.last().first = x;
        else
            pieces.append({x, x});
    }
    return pieces;
}

} // namespace

WindowManagerDisplay::WindowManagerDisplay()
{
    // s_instance points at this object for its whole life and is cleared in the destructor.
    s_instance = this;
    m_manager = qEnvironmentVariable("REGISTER_WINDOW_MANAGER", QStringLiteral("openbox"));
    // A failed start can leave Xvfb or the manager running; both are stopped here, and m_reason
    // keeps why.
    if (!start()) {
        stop(m_wm);
        stop(m_xvfb);
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

WindowManagerDisplay::~WindowManagerDisplay()
{
    s_instance = nullptr;
    // The connection is closed before the servers go, and the manager stops before the display it
    // runs on.
    if (m_x)
        xcb_disconnect(m_x);
    stop(m_wm);
    stop(m_xvfb);
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

bool WindowManagerDisplay::start()
{
    // The name each says it has on the display once it manages the screen.
    QByteArray name;
    if (m_manager == QStringLiteral("openbox")) {
        name = "Openbox";
    } else if (m_manager == QStringLiteral("metacity")) {
        name = "Metacity";
    } else {
        m_reason = QStringLiteral("no window manager named %1").arg(m_manager);
        return false;
    }
    // m_installed is set false only here, when a program cannot be found; other failures leave it
    // as it was.
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString wm = QStandardPaths::findExecutable(m_manager);
    if (xvfb.isEmpty() || wm.isEmpty()) {
        m_installed = false;
        m_reason = QStringLiteral("%1 is not installed (scripts/install-deps installs it)")
                       .arg(xvfb.isEmpty() ? QStringLiteral("Xvfb") : m_manager);
        return false;
    }
    // mkdtemp replaces the XXXXXX in place, which is why the path is held in a writable byte
    // array.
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
    // The parent has already closed its write end, so if Xvfb exits without writing, read sees end
    // of file and the loop stops instead of polling until the deadline.
    QByteArray number;
    const auto until = std::chrono::steady_clock::now() + kWait;
    // Reads one byte at a time, polling 100 ms at a time, until a newline ends the number, the
    // deadline passes or Xvfb could not be spawned.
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
    // The number read, e.g. "1\n", becomes DISPLAY=:1 for this process, for its later children and
    // for xcb_connect below, which reads DISPLAY when it is given no name.
    qputenv("DISPLAY", ':' + number.trimmed());
    m_x = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection even on failure, so the error is read from it here.
    if (xcb_connection_has_error(m_x)) {
        m_reason = QStringLiteral("Xvfb did not start");
        return false;
    }

    if (m_manager == QStringLiteral("openbox")) {
        m_wm = spawn(wm, {QStringLiteral("--sm-disable")}, -1);
    } else {
        // Metacity reads its settings through GSettings: a settings file of its
        // own keeps the user's desktop settings (and dconf, which wants a session
        // bus) out of it, and gives the title bar every button a window allows;
        // metacity's default shows only the close box on every window. Without
        // compositing it draws straight to the screen the test reads.
        const QString config = QDir(m_folder).filePath(QStringLiteral("config"));
        const QString keyfile = QDir(config).filePath(QStringLiteral("glib-2.0/settings/keyfile"));
        QDir().mkpath(QFileInfo(keyfile).path());
        QFile settings(keyfile);
        if (!settings.open(QIODevice::WriteOnly) || settings.write("[org/gnome/desktop/wm/preferences]\n"
                                                                   "button-layout=':minimize,maximize,close'\n") < 0) {
            m_reason = QStringLiteral("no settings file for metacity");
            return false;
        }
        settings.close();
        // GSETTINGS_BACKEND and XDG_CONFIG_HOME point GSettings at the keyfile written above
        // instead of the user's settings.
        m_wm = spawn(wm, {QStringLiteral("--sm-disable"), QStringLiteral("--no-composite")}, -1,
                     {QStringLiteral("GSETTINGS_BACKEND=keyfile"), QStringLiteral("XDG_CONFIG_HOME=") + config,
                      QStringLiteral("NO_AT_BRIDGE=1")});
    }
    bool up = false;
    // Checks every 20 ms whether the manager has announced itself, giving up when it exits or the
    // shared deadline passes; up keeps the last answer.
    while (alive(m_wm) && !(up = managerUp(name)) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The manager must still be running after announcing itself, so one that exits right after
    // counts as a failure too.
    if (!up || !alive(m_wm)) {
        m_reason = QStringLiteral("%1 did not start").arg(m_manager);
        return false;
    }
    // Set only once both servers are up, so Qt connects to this display.
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

// A window manager says it manages the screen by naming a window of its own,
// which names itself, on the root window (the "supporting WM check" of the
// desktop's window manager hints).
bool WindowManagerDisplay::managerUp(const QByteArray& name)
{
    xcb_connection_t* x = m_x;
    // Uses the first screen's root; Xvfb is started here with only screen 0.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_atom_t check = atomNamed(x, "_NET_SUPPORTING_WM_CHECK");
    const auto checkWindow = [&](xcb_window_t w) -> xcb_window_t {
        auto reply = owned(xcb_get_property_reply(x, xcb_get_property(x, 0, w, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
        // A format-32 property of 4 bytes holds exactly one window id; anything else reads as no
        // window.
        return reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 4
                   ? *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()))
                   : xcb_window_t(XCB_WINDOW_NONE);
    };
    const xcb_window_t own = checkWindow(root);
    // The check window must name itself as well, so a root property left behind by a manager that
    // has gone does not count.
    if (own == XCB_WINDOW_NONE || checkWindow(own) != own)
        return false;
    auto reply = owned(xcb_get_property_reply(
        x, xcb_get_property(x, 0, own, atomNamed(x, "_NET_WM_NAME"), atomNamed(x, "UTF8_STRING"), 0, 64), nullptr));
    // Reads up to 64 four-byte units of the window's _NET_WM_NAME and compares the bytes exactly,
    // e.g. with "Openbox".
    return reply && QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               xcb_get_property_value_length(reply.get())) == name;
}

quintptr WindowManagerDisplay::inputFocus()
{
    if (!ready())
        return 0;
    auto reply = owned(xcb_get_input_focus_reply(m_x, xcb_get_input_focus(m_x), nullptr));
    // 0 when the display is not ready or the request fails.
    return reply ? reply->focus : 0;
}

bool WindowManagerDisplay::giveInputFocus(quintptr window)
{
    if (!ready())
        return false;
    xcb_set_input_focus(m_x, XCB_INPUT_FOCUS_POINTER_ROOT, xcb_window_t(window), XCB_CURRENT_TIME);
    // Asking for the focus afterwards is a round trip, so the server has handled the set before
    // the answer comes; the result is whether that window now really has the focus.
    return inputFocus() == window;
}

quint8 WindowManagerDisplay::keyFor(quint32 keysym)
{
    xcb_connection_t* x = m_x;
    const xcb_setup_t* setup = xcb_get_setup(x);
    // Asks for the mapping of every keycode the server has, min to max inclusive.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto mapping = owned(
        xcb_get_keyboard_mapping_reply(x, xcb_get_keyboard_mapping(x, setup->min_keycode, uint8_t(count)), nullptr));
    if (!mapping)
        return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKey = mapping->keysyms_per_keycode;
    for (int k = 0; k < count; ++k) {
        // Only the first keysym of each keycode, the one typed without modifiers, is compared; the
        // lowest keycode with it wins, and 0 means no key has it.
        if (keysyms[k * perKey] == keysym)
            return quint8(setup->min_keycode + k);
    }
    return 0;
}

bool WindowManagerDisplay::type(const QString& text)
{
    if (!ready())
        return false;
    xcb_connection_t* x = m_x;
    for (const QChar c : text) {
        // Unshifted keys only: their keysym is the character's own code, but Enter's.
        constexpr xcb_keysym_t kReturn = 0xff0d;
        // A character found on no key makes type return false, after the characters before it have
        // already been sent.
        const xcb_keycode_t key = keyFor(c == u'\n' ? kReturn : xcb_keysym_t(c.unicode()));
        if (!key)
            return false;
        xcb_test_fake_input(x, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        xcb_test_fake_input(x, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    }
    // The reply is a round trip ensuring the server has handled every fake key before this
    // returns; it fails only when the connection does.
    auto sync = owned(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    return bool(sync);
}

bool WindowManagerDisplay::pressTogether(const QList<quint32>& keysyms)
{
    if (!ready())
        return false;
    QList<xcb_keycode_t> keys;
    for (const quint32 keysym : keysyms) {
        // Every key is looked up before any is pressed, so a missing one leaves nothing held down.
        keys << keyFor(keysym);
        if (!keys.last())
            return false;
    }
    xcb_connection_t* x = m_x;
    for (const xcb_keycode_t key : std::as_const(keys))
        xcb_test_fake_input(x, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    // The manager must have seen all keys down before any goes up, so it sees the combination
    // held; the release still happens when that wait fails, so no key stays down.
    const bool held = windowManagerCaughtUp();
    // Released in reverse order, so keys listed first, such as modifiers, go up last.
    for (auto key = keys.crbegin(); key != keys.crend(); ++key)
        xcb_test_fake_input(x, XCB_KEY_RELEASE, *key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    return windowManagerCaughtUp() && held;
}

bool WindowManagerDisplay::windowManagerCaughtUp()
{
    if (!ready())
        return false;
    // Both window managers say, for a window they do not manage, what frame
    // they would give it, on a property of that window: once it is there they
    // have handled every event the server sent them before the question.
    xcb_connection_t* x = m_x;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_window_t asker = xcb_generate_id(x);
    // The asking window is never mapped, so the manager does not manage it and answers the request
    // on its property alone.
    xcb_create_window(x, XCB_COPY_FROM_PARENT, asker, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t extents = atomNamed(x, "_NET_FRAME_EXTENTS");
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = asker;
    event.type = atomNamed(x, "_NET_REQUEST_FRAME_EXTENTS");
    // Client messages meant for the window manager go to the root with these masks, the events it
    // selects there to manage windows.
    xcb_send_event(x, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(x);
    bool answered = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!answered && std::chrono::steady_clock::now() < until) {
        auto reply =
            owned(xcb_get_property_reply(x, xcb_get_property(x, 0, asker, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
        // The answer is four 32-bit extents, 16 bytes in all; polled every 5 ms for up to 5 s.
        answered = reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 16;
        if (!answered)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Destroyed whether or not an answer came, so no call leaves a window behind.
    xcb_destroy_window(x, asker);
    xcb_flush(x);
    return answered;
}

bool WindowManagerDisplay::click(QPoint where)
{
    if (!ready())
        return false;
    xcb_connection_t* x = m_x;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    // The pointer moves to root coordinates first; button 1 is then pressed and released wherever
    // it now is.
    xcb_test_fake_input(x, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, int16_t(where.x()), int16_t(where.y()), 0);
    xcb_test_fake_input(x, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_test_fake_input(x, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    auto sync = owned(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    return bool(sync);
}

bool WindowManagerDisplay::activateFromTaskBar(quintptr window)
{
    if (!ready())
        return false;
    xcb_connection_t* x = m_x;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = atomNamed(x, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2; // a request of the user's, through a pager or task bar
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(x, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(x);
    // True means the manager has handled the request, not that the window became active.
    return windowManagerCaughtUp();
}

WindowManagerDisplay::Frame WindowManagerDisplay::frameOf(quintptr window)
{
    // On a display that is not ready, or when the frame's geometry cannot be read, the frame stays
    // default; actions and types are filled before geometry is tried.
    Frame frame;
    if (!ready())
        return frame;
    xcb_connection_t* x = m_x;

    const auto atomNames = [&](const char* property) {
        QStringList names;
        auto reply = owned(xcb_get_property_reply(
            x, xcb_get_property(x, 0, xcb_window_t(window), atomNamed(x, property), XCB_ATOM_ATOM, 0, 64), nullptr));
        if (reply && reply->format == 32) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
            // The value length is in bytes, so dividing by 4 gives the atom count; at most 64
            // atoms are read.
            for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
                names << nameOf(x, atoms[i]);
        }
        return names;
    };
    frame.actions = atomNames("_NET_WM_ALLOWED_ACTIONS");
    frame.types = atomNames("_NET_WM_WINDOW_TYPE");

    // The frame is the window manager's window, right below the root, that holds the window.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_window_t outer = xcb_window_t(window);
    for (;;) {
        auto tree = owned(xcb_query_tree_reply(x, xcb_query_tree(x, outer), nullptr));
        // Climbs parents until the next one is the root; for a window with no frame around it,
        // this stops at the window itself.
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
    auto own = owned(xcb_get_geometry_reply(x, xcb_get_geometry(x, xcb_window_t(window)), nullptr));
    if (own)
        frame.client =
            QRect(frame.geometry.topLeft() + QPoint(inside->dst_x, inside->dst_y), QSize(own->width, own->height));

    // Grabbed from the root at the frame's place, so it shows whatever is on screen there,
    // including any window on top.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        frame.picture =
            screen
                ->grabWindow(0, frame.geometry.x(), frame.geometry.y(), frame.geometry.width(), frame.geometry.height())
                .toImage();

    // Above the window: the title text (the widest piece) and the buttons (squares);
    // the lines of the border are too thin to be either.
    QList<QRect> pieces;
    viewableLeaves(x, outer, QPoint(), pieces);
    QList<QRect> titleBar;
    for (const QRect& r : std::as_const(pieces)) {
        // Leaves are in frame coordinates; those ending above the client's top and at least 8
        // pixels tall count as title bar parts.
        if (r.bottom() < inside->dst_y && r.height() >= 8)
            titleBar << r;
    }
    QRect title;
    for (const QRect& r : std::as_const(titleBar)) {
        // An empty titleBar leaves title as a null rectangle, which isValid() below treats as no
        // title window.
        if (r.width() > title.width())
            title = r;
    }
    for (const QRect& r : std::as_const(titleBar)) {
        // Buttons here are the square leaves right of the widest one, moved to root coordinates.
        if (r.width() == r.height() && r.left() > title.right())
            frame.buttons << r.translated(frame.geometry.topLeft());
    }
    if (inside->dst_y > 0 && own) {
        // The bar is the strip of the picture directly above the client and as wide as it, in the
        // bar's own coordinates.
        const QImage bar = frame.picture.copy(inside->dst_x, 0, own->width, inside->dst_y);
        // A window manager that draws the whole frame in one window (metacity):
        // the buttons are in the pixels of the bar above the window.
        if (titleBar.isEmpty()) {
            for (const QRect& r : buttonsDrawnRightOfTitle(bar))
                frame.buttons << r.translated(frame.geometry.topLeft() + QPoint(inside->dst_x, 0));
        }
        // The title's letters: the piece in the middle of the bar, or of the
        // title's own window where the window manager makes one (openbox; the
        // edge of that window is left out).
        const int from = title.isValid() ? title.left() + 2 - inside->dst_x : 0;
        // A title window from x 40 to 240 with dst_x 5 gives from 37 and to 234, trimming the
        // window's edge.
        const int to = title.isValid() ? title.right() - 1 - inside->dst_x : bar.width();
        for (const auto& [left, right] : titleBarPieces(bar, from, to)) {
            // The piece holding the middle column is the text: for from 37 and to 234 the middle
            // is 135, so a piece (80, 190) gives titleText at x dst_x + 80, 111 wide.
            if (left <= (from + to) / 2 && right >= (from + to) / 2)
                frame.titleText = QRect(inside->dst_x + left, 0, right - left + 1, inside->dst_y);
        }
    }
    std::sort(frame.buttons.begin(), frame.buttons.end(),
              [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    // Each button found lies right of the title, so this is the number of buttons.
    frame.buttonsRightOfTitle = int(frame.buttons.size());
    return frame;
}

QList<QRect> WindowManagerDisplay::buttonsDrawnRightOfTitle(const QImage& titleBar)
{
    // The title is in the middle of the bar, the buttons are the pieces right of it.
    QList<QRect> buttons;
    for (const auto& [left, right] : titleBarPieces(titleBar, 0, titleBar.width())) {
        // Pieces arrive right to left, and collecting stops at the first one reaching the left
        // half or wider than the bar is tall. In a 300 by 20 bar, (280, 292), (255, 267) and (40,
        // 200) give two 13-wide buttons, then stop, as 40 is not past 150.
        if (left <= titleBar.width() / 2 || right - left + 1 > titleBar.height())
            break;
        buttons << QRect(left, 0, right - left + 1, titleBar.height());
    }
    return buttons;
}

void WindowManagerDisplay::stop(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // Waits for the child to exit so it leaves no zombie, trying again when a signal interrupts;
    // ECHILD, as after alive() has reaped it, also ends the loop.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    // Marks the process stopped, so a second call, such as the destructor's after a failed start,
    // does nothing.
    pid = -1;
}

} // namespace testing
