#pragma once

#include "platform/MessageBox.h"

namespace platform {

// The real message box: a modal QMessageBox with exactly the text, title, icon,
// buttons and default button asked. Esc and the close box answer only where the
// box has a way out: Cancel when it is there, Ok when it is the only button.
class QtMessageBox : public MessageBox::Service
{
public:
    MessageBox::Button show(const MessageBox::Request& request) override;
};

} // namespace platform
