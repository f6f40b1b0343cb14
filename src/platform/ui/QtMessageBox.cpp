#include "platform/ui/QtMessageBox.h"

#include "platform/ui/OwnedDialog.h"
#include "platform/ui/X11Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace platform {

namespace {

struct ButtonPair
{
    MessageBox::Button ours;
    QMessageBox::StandardButton qt;
};

// In the order the buttons appear.
constexpr ButtonPair buttonPairs[] = {
    {MessageBox::Ok, QMessageBox::Ok},         {MessageBox::Yes, QMessageBox::Yes},
    {MessageBox::No, QMessageBox::No},         {MessageBox::Abort, QMessageBox::Abort},
    {MessageBox::Retry, QMessageBox::Retry},   {MessageBox::Ignore, QMessageBox::Ignore},
    {MessageBox::Cancel, QMessageBox::Cancel},
};

QMessageBox::Icon qtIcon(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Information:
        return QMessageBox::Information;
    case MessageBox::Question:
        return QMessageBox::Question;
    case MessageBox::Warning:
        return QMessageBox::Warning;
    case MessageBox::Critical:
        return QMessageBox::Critical;
    case MessageBox::NoIcon:
        break;
    }
    return QMessageBox::NoIcon;
}

// QMessageBox would let Esc and the close box answer No on a Yes/No box. Here
// they answer only through the escape button, and a box without one stays open.
class StrictMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Cancel)) {
            if (escapeButton())
                escapeButton()->click();
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (clickedButton())
            return; // closing after an answer
        if (escapeButton())
            escapeButton()->click();
        else
            event->ignore();
    }
};

// The width a box needs for the window manager to show its title whole. Qt
// sizes a box by its text, and by its title only as the program's own font
// would draw it with little room beside it; the title bar is the window
// manager's, which draws the title in a font of its own, often bold and larger,
// with buttons beside it and the title centred between them. So: the title in
// the program's font made bold and a quarter larger, and on either side room
// for three buttons (minimise, maximise, close) each as wide as a line is high.
int widthForTitle(const QString& title)
{
    if (title.trimmed().isEmpty())
        return 0;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) * 5 / 4 + 2 * 3 * metrics.height();
}

// Widens a box to the width its title needs, through its text's minimum width,
// which the box's own sizing keeps (it fixes the box's size each time it lays
// itself out).
void makeRoomForTitle(QMessageBox& box, const QString& text)
{
    const int needed = widthForTitle(box.windowTitle());
    QLabel* label = nullptr;
    for (QLabel* l : box.findChildren<QLabel*>()) {
        if (l->text() == text && l->pixmap().isNull()) // not the icon's
            label = l;
    }
    if (!needed || !label || !box.layout())
        return;
    box.ensurePolished();
    // Twice at most: the first pass may meet a wider row (the buttons) first.
    for (int pass = 0; pass < 2; ++pass) {
        box.layout()->invalidate();
        const int missing = needed - box.layout()->totalMinimumSize().width();
        if (missing <= 0)
            break;
        label->setMinimumWidth(std::max(label->minimumWidth(), label->minimumSizeHint().width()) + missing);
    }
}

// Gives the keyboard back to the window a box was shown over when the window
// manager, once the box is gone, gives it to a window that takes no input.
// Openbox does so over a fixed dialog: to openbox that is a torn-off menu (see
// setFixedFrame), a helper window, which its focus return passes over for a
// normal window of the same program, the dialog's owner, disabled while the
// dialog is open; the keys typed next would go nowhere. (A dialog shown owned
// says it is modal to its owner, which openbox's focus return does take; this
// stays for a window manager that takes no such hint.) Watches the first
// window to take the keyboard after the box, for a while at most.
class KeyboardBack : public QObject
{
public:
    explicit KeyboardBack(QWidget* over) : QObject(over), m_over(over)
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &KeyboardBack::taken);
        QTimer::singleShot(5000, this, [this] { deleteLater(); });
        taken(QGuiApplication::focusWindow());
    }

private:
    void taken(QWindow* window)
    {
        // Nothing has the keyboard between two windows, and the box may still be said to.
        if (!window || !window->isVisible() || m_done)
            return;
        m_done = true;
        deleteLater();
        const QWidget* taker = QWidget::find(window->winId());
        if (window == m_over->windowHandle() || !taker || taker->isEnabled() || !m_over->isVisible() ||
            !m_over->isEnabled())
            return;
        // Openbox focuses the owner at the time it handles the box's going, and
        // takes the time of a request for the keyboard as the time to move the
        // keyboard at: the time of the user's last key, older than that, would
        // leave the keyboard where it is.
        if (!x11::requestActivation(m_over->windowHandle(), x11::kCurrentTime))
            m_over->activateWindow();
    }

    QWidget* m_over;
    bool m_done = false;
};

} // namespace

MessageBox::Button QtMessageBox::show(const MessageBox::Request& request)
{
    const QPointer<QWidget> over = QApplication::activeWindow();
    StrictMessageBox box(over);
    box.setTextFormat(Qt::PlainText);
    box.setText(request.text);
    box.setWindowTitle(request.title);
    box.setIcon(qtIcon(request.icon));

    MessageBox::Buttons buttons = request.buttons;
    if (buttons == MessageBox::NoButton)
        buttons = MessageBox::Ok;
    for (const auto& pair : buttonPairs) {
        if (buttons.testFlag(pair.ours)) {
            QAbstractButton* button = box.addButton(pair.qt);
            if (pair.ours == request.defaultButton)
                box.setDefaultButton(static_cast<QPushButton*>(button));
        }
    }
    if (buttons.testFlag(MessageBox::Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons == MessageBox::Ok)
        box.setEscapeButton(QMessageBox::Ok);
    // A box has no minimise or maximise button: under openbox, minimising it
    // took the window it was shown over along and left every other window of
    // the program blocked, with nothing on the screen to answer.
    setFixedFrame(&box);
    makeRoomForTitle(box, request.text);

    box.exec();
    box.hide();
    if (over)
        new KeyboardBack(over);

    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (const auto& pair : buttonPairs) {
        if (pair.qt == clicked)
            return pair.ours;
    }
    // Only reached when the loop was ended from outside: take the way out, never a yes.
    for (auto b : {MessageBox::Cancel, MessageBox::No, MessageBox::Ok}) {
        if (buttons.testFlag(b))
            return b;
    }
    return request.defaultButton;
}

} // namespace platform
