#pragma once

#include "platform/DocumentOpener.h"
#include "support/ServiceSlot.h"

#include <QStringList>

namespace testing {

// Records the documents handed to the desktop; opens none. With opens=false it
// answers as a desktop without a program for them.
class RecordingDocumentOpener : public platform::DocumentOpener::Service
{
public:
    RecordingDocumentOpener() : m_slot(this) {}
    bool open(const QString& path) override
    {
        opened << path;
        return opens;
    }
    QStringList opened;
    bool opens = true;

private:
    ServiceSlot<platform::DocumentOpener> m_slot;
};

} // namespace testing
