#pragma once

#include "platform/DocumentOpener.h"
#include "support/ServiceSlot.h"

#include <QStringList>

#include <utility>

namespace testing {

// Records the documents handed to the desktop; opens none. With opens=false it
// answers as a desktop whose opener cannot start. A document handed over stays
// in running until finishRunning() ends its opener, as the desktop's opener ends
// some time after the window that started it went on.
class RecordingDocumentOpener : public platform::DocumentOpener::Service
{
public:
    RecordingDocumentOpener() : m_slot(this) {}
    bool open(const QString& path) override
    {
        opened << path;
        if (opens)
            running << path;
        return opens;
    }
    // Ends every opener still running; openers that fail report it as the desktop's do.
    void finishRunning(bool succeeded)
    {
        const QStringList ended = std::exchange(running, {});
        if (!succeeded) {
            for (const QString& path : ended)
                platform::DocumentOpener::notOpened(path);
        }
    }
    QStringList opened;
    QStringList running;
    bool opens = true;

private:
    ServiceSlot<platform::DocumentOpener> m_slot;
};

} // namespace testing
