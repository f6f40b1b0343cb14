#pragma once

#include "platform/DocumentOpener.h"

#include <QStringList>

namespace testing {

// Records the documents handed to the desktop; opens none.
class RecordingDocumentOpener : public platform::DocumentOpener::Service
{
public:
    RecordingDocumentOpener() { platform::DocumentOpener::setService(this); }
    ~RecordingDocumentOpener() override { platform::DocumentOpener::setService(nullptr); }
    bool open(const QString& path) override
    {
        opened << path;
        return true;
    }
    QStringList opened;
};

} // namespace testing
