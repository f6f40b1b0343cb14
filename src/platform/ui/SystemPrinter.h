#pragma once

#include "platform/Printer.h"

namespace platform {

// The desktop's default printer. Without one, or when it cannot start a
// document, the user is told so and may keep the printout as a PDF file instead.
class SystemPrinter : public Printer::Service
{
public:
    std::unique_ptr<PrintJob> begin(const QString& documentName) override;
};

} // namespace platform
