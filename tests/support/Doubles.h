#pragma once

#include "platform/AppControl.h"
#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "support/ServiceSlot.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>

namespace testing {

// Records every box shown and answers from a queue (the default button when the queue is empty).
class RecordingMessageBox : public platform::MessageBox::Service
{
public:
    RecordingMessageBox() : m_slot(this) {}

    void queueAnswer(platform::MessageBox::Button answer) { m_answers.push_back(answer); }
    platform::MessageBox::Button show(const platform::MessageBox::Request& request) override;

    QList<platform::MessageBox::Request> shown;
    // Runs while each box is open, before it is answered: what happens elsewhere
    // while the user reads it.
    std::function<void(const platform::MessageBox::Request&)> whileOpen;

private:
    std::deque<platform::MessageBox::Button> m_answers;
    ServiceSlot<platform::MessageBox> m_slot;
};

struct StartedProgram
{
    QString program;
    QStringList arguments;
    platform::Launcher::Show show;
};

// Records what would start; starts nothing.
class RecordingLauncher : public platform::Launcher::Service
{
public:
    RecordingLauncher() : m_slot(this) {}
    bool startDetached(const QString& program, const QStringList& arguments, platform::Launcher::Show show) override
    {
        started.append(StartedProgram{program, arguments, show});
        return true;
    }
    QList<StartedProgram> started;

private:
    ServiceSlot<platform::Launcher> m_slot;
};

// Records the requests to end or restart the program; the test process goes on.
class RecordingAppControl : public platform::AppControl::Service
{
public:
    RecordingAppControl() : m_slot(this) {}
    void exitNow(int code) override { exits.append(code); }
    bool startNewInstance() override
    {
        ++newInstances;
        return true;
    }
    QList<int> exits;
    int newInstances = 0;

private:
    ServiceSlot<platform::AppControl> m_slot;
};

// A private settings store, data folder and program folder for one test:
// XDG_CONFIG_HOME, XDG_DATA_HOME and the program folder point into a temporary
// folder for as long as it lives. As with the doubles, a sandbox that goes while
// a newer one lives leaves the newer one's folders in place; the newest one
// going hands them back to the newest that still lives, or to the process's own.
class SandboxEnvironment
{
public:
    SandboxEnvironment();
    ~SandboxEnvironment();
    SandboxEnvironment(const SandboxEnvironment&) = delete;
    SandboxEnvironment& operator=(const SandboxEnvironment&) = delete;
    QString programFolder() const;
    QString path(const QString& name) const; // inside the temporary folder

private:
    void apply() const;

    QTemporaryDir m_dir;
};

// The names made in a folder (created there or moved in) from the moment it is
// made, as the kernel reports them; the folder must exist.
class FolderWatch
{
public:
    explicit FolderWatch(const QString& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    struct Made
    {
        QByteArray name;
        bool movedIn; // renamed onto the name rather than created under it
    };
    const QList<Made>& made(); // seen so far, in order
    QStringList names();

private:
    int m_fd = -1;
    QList<Made> m_made;
};

// Counts how often a file is replaced whole (written elsewhere and renamed onto
// its name) from the moment it is made; the file's folder must exist.
class FileReplacementCounter
{
public:
    explicit FileReplacementCounter(const QString& file);
    int count(); // replacements seen so far

private:
    FolderWatch m_watch;
    QByteArray m_name;
};

} // namespace testing
