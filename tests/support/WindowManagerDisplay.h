#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <sys/types.h>

struct xcb_connection_t;

namespace testing {

// A real X display with a window manager, for the few tests of what only a
// window manager does (which window gets the focus back, say, or which buttons
// a frame has): Xvfb on a free display and openbox on it, made before the
// application object, so that the test runs on the xcb platform. Both end with
// this object, by their own ids. Without Xvfb or openbox it starts nothing and
// says why, and the test skips; when they are there but do not come up, the
// test fails.
class WindowManagerDisplay
{
public:
    WindowManagerDisplay();
    ~WindowManagerDisplay();
    WindowManagerDisplay(const WindowManagerDisplay&) = delete;
    WindowManagerDisplay& operator=(const WindowManagerDisplay&) = delete;

    // The one made in main, while it lives.
    static WindowManagerDisplay* instance() { return s_instance; }

    bool ready() const { return m_reason.isEmpty(); }
    // False only when Xvfb or openbox is not installed.
    bool installed() const { return m_installed; }
    QString reason() const { return m_reason; }

    // What a test prints when it skips for want of a display; ctest counts it as skipped.
    static const char* skipMark() { return "no window manager display:"; }

    // What the window manager made of a top-level window: the actions it
    // allows (the names in _NET_WM_ALLOWED_ACTIONS), its frame on the screen,
    // and the buttons on the frame right of the title text.
    struct Frame
    {
        QStringList actions;
        QRect geometry;
        int buttonsRightOfTitle = 0;
    };
    Frame frameOf(quintptr window);

private:
    bool start();
    void stop(pid_t& pid);

    pid_t m_xvfb = -1;
    pid_t m_openbox = -1;
    bool m_installed = true;
    QString m_reason;
    QString m_folder;
    xcb_connection_t* m_x = nullptr;
    static inline WindowManagerDisplay* s_instance = nullptr;
};

} // namespace testing

// The first lines of a window-manager test's initTestCase: skips without Xvfb
// or openbox, fails when they did not come up.
#define WM_DISPLAY_REQUIRED()                                                                                          \
    do {                                                                                                               \
        const testing::WindowManagerDisplay& wmDisplay = *testing::WindowManagerDisplay::instance();                   \
        if (!wmDisplay.installed())                                                                                    \
            QSKIP(qPrintable(QString::fromLatin1(testing::WindowManagerDisplay::skipMark()) + u' ' +                   \
                             wmDisplay.reason()));                                                                     \
        QVERIFY2(wmDisplay.ready(), qPrintable(wmDisplay.reason()));                                                   \
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));                                              \
    } while (false)

// A window-manager test's main: the display comes first, as the application
// object takes the platform it names.
#define WM_DISPLAY_TEST_MAIN(TestObject)                                                                               \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        testing::WindowManagerDisplay display;                                                                         \
        QApplication app(argc, argv);                                                                                  \
        TestObject test;                                                                                               \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
