#pragma once

#include "platform/DocumentOpener.h"

namespace platform {

// Opens a document with the desktop's default application for its type.
class DesktopDocumentOpener : public DocumentOpener::Service
{
public:
    bool open(const QString& path) override;
};

} // namespace platform
