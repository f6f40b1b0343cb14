#pragma once

#include "platform/db/Database.h"

namespace db {

// The embedded engine: one SQLCipher file. Opening never creates a file: the
// key is set before anything else, then the page size, and one read proves the
// key, so a wrong key fails here and not at the first statement of a window.
// An empty file is refused: it is no database. The key derived from a passphrase
// is kept in memory for the run, so a second opening of the same file is quick.
ConnectionPtr openEmbedded(const QString& path, const QString& key, Error* error = nullptr);

// Opens an existing file as openEmbedded does, to read only, and leaves it as it
// lies: not a byte nor its time of writing changes, and no file beside it is
// made, read or removed (a journal or log left there stays out of what is read).
ConnectionPtr openEmbeddedUnchanged(const QString& path, const QString& key, Error* error = nullptr);

// Whether the file's first page was written with this key. Only that page is
// read and nothing else is asked of the file, so a file its writer left
// mid-write (its page count ahead of its length, its newest pages in a log or
// its old ones in a journal beside it) is judged by its key alone; the file and
// what lies beside it are left as they are.
bool embeddedKeyFits(const QString& path, const QString& key);

// Starts deriving the key of an existing file for a passphrase on a helper
// thread, so that the openEmbedded that follows finds it ready (or waits for it).
void prepareEmbeddedKey(const QString& path, const QString& key);

// Makes a new keyed database without tables, its header already on disk (used
// only by the set-up tool and by tests). Refuses a path that exists already.
ConnectionPtr createEmbedded(const QString& path, const QString& key, Error* error = nullptr);

// How long (ms) a statement waits for a file that another connection or process
// is writing before it fails as busy. Tests shorten it; applies to files opened afterwards.
int embeddedBusyTimeout();
void setEmbeddedBusyTimeout(int milliseconds);

} // namespace db
