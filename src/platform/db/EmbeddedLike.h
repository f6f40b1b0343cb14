#pragma once

#include <cstdint>

struct sqlite3;

namespace db {

// What stops a search of the embedded engine early: the work its LIKE may still
// do, while a search runs, and the reason it stopped. The work is counted in
// steps of the matcher, never in time: a search is stopped or not the same way
// on a quiet computer and on a busy one.
struct StatementLimit
{
    enum class Stop { None, TooMuchWork, PatternTooComplex };

    bool limited = false;
    // Steps still allowed: each comparison adds kLikeStepsPerByte for every byte of
    // its text (and one more), and takes off the steps it used.
    std::int64_t steps = 0;
    Stop stopped = Stop::None;
};

// A comparison of a text of n bytes with a pattern whose longest part between two
// '%' has L characters takes at most about (n + 1) x (L + 2) steps: a text of
// ordinary parts costs a few steps per byte, however large the register. Only a
// long part that nearly matches at many places of long texts ("%aaa...ab%" over
// runs of "a") costs hundreds per byte; many '%' cost nothing more. So a pattern
// with no part longer than 62 characters is never stopped.
constexpr int kLikeStepsPerByte = 64;

// Puts the program's own LIKE in place of the engine's on one connection. It
// matches exactly as the engine's does ('%' any run, '_' any one character, only
// the letters A to Z alike in either case, an optional escape character, the
// same bound on a pattern's length), without the engine's backtracking, whose
// time grows exponentially with each '%' before a letter; while the limit is
// on, it gives up once its steps are spent.
bool installLike(sqlite3* handle, StatementLimit* limit);

} // namespace db
