#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <sys/types.h>

struct xcb_connection_t;

namespace testing {

// A real X display with a window manager, for the few tests of what only a
// window manager does (which window gets the focus back, say, or which buttons
// a frame has): Xvfb on a free display and a window manager on it, made before
// the application object, so that the test runs on the xcb platform. The
// window manager is openbox, or the one REGISTER_WINDOW_MANAGER names
// (openbox or metacity). Both end with this object, by their own ids. Without
// Xvfb or the window manager it starts nothing and says why, and the test
// skips; when they are there but do not come up, the test fails.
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
    // False only when Xvfb or the window manager is not installed.
    bool installed() const { return m_installed; }
    QString reason() const { return m_reason; }
    // The window manager's program: "openbox" or "metacity".
    QString manager() const { return m_manager; }

    // What a test prints when it skips for want of a display; ctest counts it as skipped.
    static const char* skipMark() { return "no window manager display:"; }

    // What the window manager made of a top-level window: the actions it
    // allows (the names in _NET_WM_ALLOWED_ACTIONS), the types the window
    // declares (_NET_WM_WINDOW_TYPE), its frame on the screen and the window's
    // own place in it, the buttons on the frame right of the title text (their
    // number, and where they are on the screen, from the left), the columns of
    // the title's letters in the frame, and what the screen shows of it, frame
    // and all.
    struct Frame
    {
        QStringList actions;
        QStringList types;
        QRect geometry;
        QRect client;
        int buttonsRightOfTitle = 0;
        QList<QRect> buttons;
        QRect titleText;
        QImage picture;
    };
    Frame frameOf(quintptr window);

    // The window that has the keyboard: the X server's input focus.
    quintptr inputFocus();

    // Gives the window the keyboard straight through the X server, as a window
    // manager does when it activates a window, without asking the window
    // manager (which learns of it as the window takes the focus).
    bool giveInputFocus(quintptr window);

    // Types the text as a user does, through the X server's test keyboard, into
    // whichever window has the keyboard. Letters, digits and blanks, and a line
    // end as the Enter key; false when a character has no key.
    bool type(const QString& text);

    // Presses the keys given by their keysyms together, as a user does a
    // shortcut (Alt+Tab: 0xffe9, 0xff09), holds them until the window manager
    // has seen them and lets them go in the reverse order, and waits for the
    // window manager to see that too. A window manager that takes the
    // keyboard on such a shortcut (to switch windows) does so only once it
    // handles it, and would miss keys let go before; a user's fingers are
    // slower than that. False when a key is not on the keyboard or the window
    // manager does not keep up.
    bool pressTogether(const QList<quint32>& keysyms);

    // Waits until the window manager has handled what the X server had for it
    // before this call (the keys it takes for itself, say): it answers a
    // question asked after them. False when it does not answer within a few
    // seconds.
    bool windowManagerCaughtUp();

    // Clicks the left mouse button at a place on the screen, as a user does,
    // through the X server's test pointer.
    bool click(QPoint where);

    // Asks the window manager to make the window active, as a task bar does
    // when the user clicks the window's entry, and waits until it has handled
    // the request.
    bool activateFromTaskBar(quintptr window);

private:
    bool start();
    bool managerUp(const QByteArray& name);
    void stop(pid_t& pid);
    static QList<QRect> buttonsDrawnRightOfTitle(const QImage& titleBar);
    // The key that gives the keysym unshifted, 0 when none does.
    quint8 keyFor(quint32 keysym);

    pid_t m_xvfb = -1;
    pid_t m_wm = -1;
    bool m_installed = true;
    QString m_manager;
    QString m_reason;
    QString m_folder;
    xcb_connection_t* m_x = nullptr;
    static inline WindowManagerDisplay* s_instance = nullptr;
};

} // namespace testing

// The first lines of a window-manager test's initTestCase: skips without Xvfb
// or the window manager, fails when they did not come up.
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
