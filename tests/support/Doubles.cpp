/*
 * Implements the header's doubles. The message box records each request and answers from its
 * queue. Sandboxes keep a process-wide list, oldest first; only the newest one's folders are in
 * force, and the process's own variables, captured while the list was empty, come back when the
 * last one goes. FolderWatch drains a non-blocking inotify descriptor into a list that grows
 * across calls, and FileReplacementCounter counts from that list only renames onto its own file's
 * name.
 */
#include "support/Doubles.h"

#include "platform/LocaleInfo.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

namespace testing {

// The request is recorded before the step runs, so a step that reads shown already sees the box it
// runs for.
platform::MessageBox::Button RecordingMessageBox::show(const platform::MessageBox::Request& request)
{
    shown.append(request);
    // A copy runs, so that the step may replace or clear itself.
    if (const auto step = whileOpen)
        step(request);
    // Queued answers are used one per box, in order. With the queue empty, the request's default
    // button answers, or Ok when the request has none.
    if (!m_answers.empty()) {
        const auto answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    return request.defaultButton != platform::MessageBox::NoButton ? request.defaultButton : platform::MessageBox::Ok;
}

namespace {

// The sandboxes that live, oldest first.
std::vector<const SandboxEnvironment*>& liveSandboxes()
{
    // A function-local static is built on first use, so a sandbox made during another file's
    // static start-up still finds the list.
    static std::vector<const SandboxEnvironment*> sandboxes;
    return sandboxes;
}

// The process's own variables, from before the first sandbox.
struct OwnVariable
{
    const char* name;
    QByteArray value;
    bool set = false;

    // Whether the variable is set is kept apart from its value, so an unset variable is unset
    // again rather than set to empty.
    void take()
    {
        value = qgetenv(name);
        set = qEnvironmentVariableIsSet(name);
    }
    void restore() const
    {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
};
OwnVariable g_configHome{"XDG_CONFIG_HOME", {}, false};
OwnVariable g_dataHome{"XDG_DATA_HOME", {}, false};

} // namespace

SandboxEnvironment::SandboxEnvironment()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    QDir(m_dir.path()).mkpath(QStringLiteral("program"));
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    // Only the first sandbox of a stack captures, so a nested one never takes an outer sandbox's
    // folders for the process's own.
    if (liveSandboxes().empty()) {
        g_configHome.take();
        g_dataHome.take();
    }
    liveSandboxes().push_back(this);
    apply();
}

SandboxEnvironment::~SandboxEnvironment()
{
    auto& live = liveSandboxes();
    // Whether this sandbox is the newest is checked before it leaves the list.
    const bool newest = !live.empty() && live.back() == this;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (!newest)
        return;
    // With sandboxes A then B, B going re-applies A; A going then finds the list empty and
    // restores the process's own variables.
    if (!live.empty()) {
        live.back()->apply();
        return;
    }
    platform::ProgramFolder::setOverride(QString());
    platform::LocaleInfo::setCountryOverride(QString());
    g_configHome.restore();
    g_dataHome.restore();
}

void SandboxEnvironment::apply() const
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path(QStringLiteral("config"))));
    // The data folder (the protector's key file) is looked up afresh on every use.
    qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("data"))));
    platform::ProgramFolder::setOverride(programFolder());
}

QString SandboxEnvironment::programFolder() const
{
    return path(QStringLiteral("program"));
}

QString SandboxEnvironment::path(const QString& name) const
{
    return QDir(m_dir.path()).filePath(name);
}

// With IN_NONBLOCK, made() gets an error from read once no events are pending, and that ends its
// loop instead of waiting.
FolderWatch::FolderWatch(const QString& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_fd >= 0)
        // Creations are watched too: identical events in a row would be counted as one.
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CREATE);
}

FolderWatch::~FolderWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

const QList<FolderWatch::Made>& FolderWatch::made()
{
    // Each event is a fixed header followed by e->len bytes of name, so the cursor steps over
    // both. Events without a name are skipped. The name stops at its first NUL, which drops its
    // padding.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = m_fd >= 0 ? ::read(m_fd, buffer, sizeof buffer) : -1;
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((e->mask & (IN_MOVED_TO | IN_CREATE)) && e->len > 0)
                m_made.append(Made{QByteArray(e->name), (e->mask & IN_MOVED_TO) != 0});
            at += ssize_t(sizeof(inotify_event)) + e->len;
        }
    }
    // Events pile up across calls, so each call returns everything since construction.
    return m_made;
}

QStringList FolderWatch::names()
{
    QStringList out;
    for (const Made& m : made())
        out << QFile::decodeName(m.name);
    return out;
}

FileReplacementCounter::FileReplacementCounter(const QString& file)
    : m_watch(QFileInfo(file).absolutePath()), m_name(QFile::encodeName(QFileInfo(file).fileName()))
{
}

int FileReplacementCounter::count()
{
    const QList<FolderWatch::Made>& made = m_watch.made();
    // Only renames onto the exact file name count, and creations under it do not. For example, one
    // file created in place and then one temporary file renamed over it give a count of 1.
    return int(std::count_if(made.begin(), made.end(),
                             [this](const FolderWatch::Made& m) { return m.movedIn && m.name == m_name; }));
}

} // namespace testing
