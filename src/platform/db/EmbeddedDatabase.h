#pragma once

#include "platform/db/Database.h"

namespace db {

// The embedded engine: one SQLCipher file. Opening never creates a file: the
// key is set before anything else, then the page size, and one read proves the
// key, so a wrong key fails here and not at the first statement of a window.
ConnectionPtr openEmbedded(const QString& path, const QString& key, Error* error = nullptr);

// Makes a new, empty keyed file (used only by the set-up tool and by tests).
// Refuses a path that exists already.
ConnectionPtr createEmbedded(const QString& path, const QString& key, Error* error = nullptr);

} // namespace db
