/*
 * Message boxes go to the installed service, or to a fallback that logs them and answers without
 * asking; both show() forms end in the same request.
 */
#include "platform/MessageBox.h"

#include <QDebug>

namespace platform {

namespace {

class LogOnlyMessageBox : public MessageBox::Service
{
public:
    MessageBox::Button show(const MessageBox::Request& request) override
    {
        qWarning().noquote() << "message:" << request.title << request.text;
        // The fallback answers with the default button when one was set; otherwise it picks the
        // first of Ok, Yes, No, Cancel that the buttons offer, so Yes|No answers Yes, and Ok when
        // none of these is offered.
        if (request.defaultButton != MessageBox::NoButton)
            return request.defaultButton;
        for (auto b : {MessageBox::Ok, MessageBox::Yes, MessageBox::No, MessageBox::Cancel}) {
            if (request.buttons.testFlag(b))
                return b;
        }
        return MessageBox::Ok;
    }
};

LogOnlyMessageBox g_fallback;
MessageBox::Service* g_service = nullptr;

} // namespace

MessageBox::Button MessageBox::show(const Request& request)
{
    return service()->show(request);
}

MessageBox::Button MessageBox::show(const QString& text, const QString& title, Icon icon, Buttons buttons,
                                    Button defaultButton)
{
    return show(Request{text, title, icon, buttons, defaultButton});
}

void MessageBox::setService(Service* s)
{
    g_service = s;
}

MessageBox::Service* MessageBox::service()
{
    return g_service ? g_service : &g_fallback;
}

} // namespace platform
