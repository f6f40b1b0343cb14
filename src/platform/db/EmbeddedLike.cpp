#include "platform/db/EmbeddedLike.h"

#include <sqlite3.h>

#include <memory>
#include <vector>

namespace db {

namespace {

// One character of UTF-8 text, read as the engine reads it: a malformed sequence
// gives U+FFFD, a stray continuation byte stands for itself.
char32_t readChar(const unsigned char*& p)
{
    char32_t c = *p++;
    if (c >= 0xc0) {
        c = c < 0xe0   ? c & 0x1f
            : c < 0xf0 ? c & 0x0f
            : c < 0xf8 ? c & 0x07
            : c < 0xfc ? c & 0x03
            : c < 0xfe ? c & 0x01
                       : 0;
        while ((*p & 0xc0) == 0x80)
            c = (c << 6) + (*p++ & 0x3f);
        if (c < 0x80 || (c & 0xfffff800) == 0xd800 || (c & 0xfffffffe) == 0xfffe)
            c = 0xfffd;
    }
    return c;
}

char32_t lower(char32_t c)
{
    return c >= U'A' && c <= U'Z' ? c + 32 : c;
}

char32_t upper(char32_t c)
{
    return c >= U'a' && c <= U'z' ? c - 32 : c;
}

// The engine folds the case of A to Z alone.
bool sameChar(char32_t a, char32_t b)
{
    return a == b || (a < 0x80 && b < 0x80 && lower(a) == lower(b));
}

struct Token
{
    enum Kind : unsigned char { Char, AnyOne, AnyRun } kind;
    char32_t c;
};

struct Pattern
{
    std::vector<Token> tokens;
    char32_t escape = 0;
    bool matchesNothing = false; // it ends in an escape character
};

Pattern compile(const unsigned char* p, char32_t escape)
{
    Pattern out;
    out.escape = escape;
    while (*p) {
        const char32_t c = readChar(p);
        if (c == U'%') {
            // As the engine reads it: the '%' and '_' right after a '%' are one run, each '_' one
            // character even when '_' is the escape character, taken before the run.
            for (;;) {
                const unsigned char* next = p;
                const char32_t d = *p ? readChar(next) : 0;
                if (d != U'%' && d != U'_')
                    break;
                if (d == U'_')
                    out.tokens.push_back({Token::AnyOne, 0});
                p = next;
            }
            out.tokens.push_back({Token::AnyRun, 0});
        } else if (escape != 0 && c == escape) {
            // '%' is a wildcard even when it is the escape character: it never gets here.
            if (!*p) {
                out.matchesNothing = true;
                break;
            }
            out.tokens.push_back({Token::Char, readChar(p)});
        } else if (c == U'_') {
            out.tokens.push_back({Token::AnyOne, 0});
        } else {
            out.tokens.push_back({Token::Char, c});
        }
    }
    return out;
}

enum class Outcome { NoMatch, Match, Stopped };

// Greedy, going back only to the text after the last '%': a text of n characters
// and a pattern whose longest part between two '%' has L take at most about
// (n + 1) x (L + 2) steps. With a count of steps left, it stops once they are spent.
Outcome match(const Pattern& pattern, const unsigned char* text, std::int64_t* steps)
{
    if (pattern.matchesNothing)
        return Outcome::NoMatch;
    const Token* t = pattern.tokens.data();
    const Token* const end = t + pattern.tokens.size();
    const Token* afterRun = nullptr;
    const unsigned char* runText = nullptr;
    for (;;) {
        if (steps && --*steps < 0)
            return Outcome::Stopped;
        if (t != end && t->kind == Token::AnyRun) {
            if (++t == end)
                return Outcome::Match; // a '%' at the end takes the rest
            afterRun = t;
            runText = text;
            continue;
        }
        if (!*text)
            return t == end ? Outcome::Match : Outcome::NoMatch;
        if (t != end) {
            const unsigned char* next = text;
            const char32_t c = readChar(next);
            if (t->kind == Token::AnyOne || sameChar(t->c, c)) {
                ++t;
                text = next;
                continue;
            }
        }
        if (!afterRun)
            return Outcome::NoMatch;
        // The last '%' takes more of the text. A run always ends before a plain character.
        // The engine looks for one up to U+0080 byte by byte, so the next place is the next
        // byte that is that character in either case (U+0080 also matches the last byte of
        // another character, as in the engine); any other character it looks for whole.
        t = afterRun;
        if (t->kind == Token::Char && t->c <= 0x80) {
            const auto a = static_cast<unsigned char>(lower(t->c));
            const auto b = static_cast<unsigned char>(upper(t->c));
            ++runText;
            while (*runText && *runText != a && *runText != b)
                ++runText;
        } else {
            readChar(runText);
        }
        text = runText;
    }
}

void deletePattern(void* p)
{
    delete static_cast<Pattern*>(p);
}

// like(pattern, text[, escape]), as "text LIKE pattern [ESCAPE escape]" calls it.
void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* limit = static_cast<StatementLimit*>(sqlite3_user_data(context));
    const unsigned char* pattern = sqlite3_value_text(argv[0]);
    if (sqlite3_value_bytes(argv[0]) >
        sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        limit->stopped = StatementLimit::Stop::PatternTooComplex;
        sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    char32_t escape = 0;
    if (argc == 3) {
        const unsigned char* e = sqlite3_value_text(argv[2]);
        if (!e)
            return; // NULL
        if (*e)
            escape = readChar(e);
        if (escape == 0 || *e) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    const unsigned char* text = sqlite3_value_text(argv[1]);
    if (!pattern || !text)
        return; // NULL

    // The pattern is compiled once per statement: a bound pattern stays the same for every row.
    auto* compiled = static_cast<Pattern*>(sqlite3_get_auxdata(context, 0));
    std::unique_ptr<Pattern> fresh;
    if (!compiled || compiled->escape != escape) {
        fresh = std::make_unique<Pattern>(compile(pattern, escape));
        compiled = fresh.get();
    }
    std::int64_t* steps = nullptr;
    if (limit->limited) {
        limit->steps += std::int64_t(kLikeStepsPerByte) * (sqlite3_value_bytes(argv[1]) + 1);
        steps = &limit->steps;
    }
    const Outcome outcome = match(*compiled, text, steps);
    if (fresh)
        sqlite3_set_auxdata(context, 0, fresh.release(), deletePattern);
    if (outcome == Outcome::Stopped) {
        limit->stopped = StatementLimit::Stop::TooMuchWork;
        sqlite3_result_error(context, "interrupted", -1);
        sqlite3_result_error_code(context, SQLITE_INTERRUPT);
        return;
    }
    sqlite3_result_int(context, outcome == Outcome::Match ? 1 : 0);
}

} // namespace

bool installLike(sqlite3* handle, StatementLimit* limit)
{
    for (const int arguments : {2, 3}) {
        if (sqlite3_create_function_v2(handle, "like", arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC, limit,
                                       likeFunction, nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    }
    return true;
}

} // namespace db
