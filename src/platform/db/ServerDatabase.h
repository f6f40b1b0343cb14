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
// its column is refused instead of cut.
ConnectionPtr openServer(const ServerAddress& address, Error* error = nullptr);

} // namespace db
