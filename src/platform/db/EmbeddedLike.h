#pragma once

#include <chrono>

struct sqlite3;

namespace db {

// What stops a statement of the embedded engine early: a time limit, while one
// is set, and the reason it stopped.
struct StatementLimit
{
    enum class Stop { None, TimeLimit, PatternTooComplex };

    bool limited = false;
    std::chrono::steady_clock::time_point deadline;
    Stop stopped = Stop::None;

    // True once the time limit has passed; records it.
    bool expired();
};

// Puts the program's own LIKE in place of the engine's on one connection. It
// matches exactly as the engine's does ('%' any run, '_' any one character, only
// the letters A to Z alike in either case, an optional escape character, the
// same bound on a pattern's length), without the engine's backtracking, whose
// time grows exponentially with each '%' before a letter, and it gives up once
// the limit's time has passed.
bool installLike(sqlite3* handle, StatementLimit* limit);

} // namespace db
