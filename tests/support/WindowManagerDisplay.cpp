#include "support/WindowManagerDisplay.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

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
