#include "platform/ui/QtMessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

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

} // namespace

MessageBox::Button QtMessageBox::show(const MessageBox::Request& request)
{
    StrictMessageBox box(QApplication::activeWindow());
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

    box.exec();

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
