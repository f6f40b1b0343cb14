#pragma once

#include "platform/db/Database.h"

namespace db {

// Where a server connection goes. Each value reaches the client library as an
// argument of its own; nothing is joined into a connection string.
struct ServerAddress
{
    QString host;
    QString port; // as the user typed it; must be a whole number from 1 to 65535
    QString user;
    QString password;
    QString database; // empty: a connection to the server without a database
};

// The port of an address, or 0 when the text is not a whole number from 1 to 65535.
unsigned serverPort(const QString& text);

// The server engine (MariaDB over TCP, utf8mb4). The session is set up to read
// statements as the embedded engine does: double quotes name columns, || joins
// texts, a backslash is an ordinary character, and a value that does not fit
// its column is refused instead of cut. An empty user is refused before the
// client library sees it (it would log in as the desktop's own user).
//
// A connection the server drops (a restart, its idle limit, a kill) is opened
// again by the next statement, to the same address and set up the same way,
// the time limits of this call included. A read that the drop stopped before
// it gave a row runs again on the new connection; a write under way fails, as
// does the rest of a transaction and its commit. While the server cannot be
// reached, statements fail with NotOpen, and each later one tries once more.
ConnectionPtr openServer(const ServerAddress& address, Error* error = nullptr);

// How long a server may keep the program waiting, in seconds: to connect, and
// to answer or take one read or write. A step that runs out fails as a refused
// or lost connection does.
struct ServerTimeLimits
{
    unsigned connect = 10;
    unsigned readWrite = 30;
};
ServerTimeLimits serverTimeLimits();
void setServerTimeLimits(const ServerTimeLimits& limits); // tests shorten them

} // namespace db
