#pragma once

#include <QString>

#include <sys/types.h>

namespace testing {

// A real X display with a window manager, for the few tests of what only a
// window manager does (which window gets the focus back, say): Xvfb on a free
// display and openbox on it, made before the application object, so that the
// test runs on the xcb platform. Both end with this object, by their own ids.
// Without Xvfb or openbox it starts nothing and says why; the test then skips.
class WindowManagerDisplay
{
public:
    WindowManagerDisplay();
    ~WindowManagerDisplay();
    WindowManagerDisplay(const WindowManagerDisplay&) = delete;
    WindowManagerDisplay& operator=(const WindowManagerDisplay&) = delete;

    bool ready() const { return m_reason.isEmpty(); }
    QString reason() const { return m_reason; }

    // What a test prints when it skips for want of a display; ctest counts it as skipped.
    static const char* skipMark() { return "no window manager display:"; }

private:
    bool start();
    void stop(pid_t& pid);

    pid_t m_xvfb = -1;
    pid_t m_openbox = -1;
    QString m_reason;
    QString m_folder;
};

} // namespace testing
