#pragma once

#include <QFlags>
#include <QString>

namespace platform {

// Message boxes as the program asks for them: exact text, title, icon,
// buttons and default button. The windows library installs the real box;
// tests install a recorder with queued answers.
class MessageBox
{
public:
    enum Icon { NoIcon, Information, Question, Warning, Critical };
    enum Button { NoButton = 0, Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8, Retry = 0x10, Abort = 0x20, Ignore = 0x40 };
    Q_DECLARE_FLAGS(Buttons, Button)

    struct Request
    {
        QString text;
        QString title;
        Icon icon = NoIcon;
        Buttons buttons = Ok;
        Button defaultButton = NoButton;
    };

    class Service
    {
    public:
        virtual ~Service() = default;
        virtual Button show(const Request& request) = 0;
    };

    static Button show(const Request& request);
    static Button show(const QString& text, const QString& title = QString(), Icon icon = NoIcon,
                       Buttons buttons = Ok, Button defaultButton = NoButton);

    // Installs the service that shows the boxes; nullptr restores the fallback,
    // which writes the text to the log and answers with the default button.
    static void setService(Service* service);
    static Service* service();
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MessageBox::Buttons)

} // namespace platform
