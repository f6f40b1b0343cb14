#include "platform/workbook/CellText.h"

#include <QDate>
#include <QTime>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace platform::workbook {

namespace {

// Letter case aside for the letters a name or a format is told by: a table of
// every character's case is pages a child process would fault in for them.
char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

using Chars = CellChars;

// Every pair of decimal digits, "00" to "99".
constexpr auto kDigitPairs = [] {
    std::array<char16_t, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[std::size_t(2 * i)] = char16_t(u'0' + i / 10);
        pairs[std::size_t(2 * i + 1)] = char16_t(u'0' + i % 10);
    }
    return pairs;
}();

// The decimal digits of n, written backwards from end two at a time, as a
// reader's every number cell is; where they begin.
char16_t* digitsBefore(char16_t* end, unsigned long long n)
{
    for (; n >= 100; n /= 100) {
        const auto pair = std::size_t(n % 100) * 2;
        *--end = kDigitPairs[pair + 1];
        *--end = kDigitPairs[pair];
    }
    if (n >= 10) {
        *--end = kDigitPairs[std::size_t(n) * 2 + 1];
        *--end = kDigitPairs[std::size_t(n) * 2];
    } else {
        *--end = char16_t(u'0' + n);
    }
    return end;
}

// n (not negative) in decimal, with at least width digits.
void putNumber(Chars& out, long long n, int width = 1)
{
    char16_t digits[20];
    char16_t* const end = digits + 20;
    char16_t* begin = digitsBefore(end, static_cast<unsigned long long>(n));
    while (end - begin < width)
        *--begin = u'0';
    out.put(QStringView(begin, end));
}

// The program's short date, whatever the system locale.
void dateText(Chars& out, int year, int month, int day)
{
    putNumber(out, month);
    out.put(u'/');
    putNumber(out, day);
    out.put(u'/');
    putNumber(out, year, 4);
}

void timeText(Chars& out, int secondsOfDay)
{
    const int hour = secondsOfDay / 3600;
    putNumber(out, hour % 12 == 0 ? 12 : hour % 12);
    out.put(u':');
    putNumber(out, secondsOfDay / 60 % 60, 2);
    out.put(u':');
    putNumber(out, secondsOfDay % 60, 2);
    out.put(u' ');
    out.put(hour < 12 ? u'A' : u'P');
    out.put(u'M');
}

// The day numbered days after 1 January 1970, in the Gregorian calendar.
void civilDate(qint64 days, int& year, int& month, int& day)
{
    days += 719468; // from 1 March of the year 0
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = qint64(days - era * 146097);
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthFromMarch = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    year = int(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// The day before 1 January 1900, and 1 January 1904, counted from 1 January 1970.
constexpr qint64 k31December1899 = -25568;
constexpr qint64 k1January1904 = -24107;

// The day after the last one a workbook's serial numbers reach, 31 December 9999, in the 1900 base.
constexpr double kLastSerial = 2958466.0;

} // namespace

// A number with a few decimals, as amounts and marks are: scaled by the least
// power of ten that makes it whole, the digits of that with the point put back.
// Whole within a rounding, it lies nearer that than 15 digits can tell apart,
// so 15 digits write it so too. False for any other number.
bool decimalText(double value, CellChars& out)
{
    const double size = std::fabs(value);
    if (!(size >= 1e-4 && size < 1e15))
        return false;
    double scale = 1;
    for (int decimals = 1; decimals <= 6; ++decimals) {
        scale *= 10;
        const double scaled = size * scale;
        if (scaled >= 1e15)
            return false;
        if (scaled != std::floor(scaled))
            continue;
        // Its digits, zeros before them up to one before the point.
        char16_t digits[24];
        char16_t* const end = digits + 24;
        char16_t* begin = digitsBefore(end, static_cast<unsigned long long>(scaled));
        while (end - begin <= decimals)
            *--begin = u'0';
        const char16_t* const point = end - decimals;
        const char16_t* last = end; // the decimals' trailing zeros are not written
        while (last > point && last[-1] == u'0')
            --last;
        if (value < 0)
            out.put(u'-');
        out.put(QStringView(begin, point));
        if (last > point) {
            out.put(u'.');
            out.put(QStringView(point, last));
        }
        return true;
    }
    return false;
}

void numberText(double value, CellChars& out)
{
    out.clear();
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15) {
        if (value < 0)
            out.put(u'-');
        putNumber(out, std::llabs(static_cast<long long>(value)));
        return;
    }
    if (decimalText(value, out))
        return;
    // A number whose shortest form has at most 15 significant digits rounds to
    // that form at 15 digits, with no tie: the library's conversion gives then
    // what Qt's would, without Qt's slow path for exact rounding.
    if (std::isfinite(value) && value != 0) {
        char shortest[40];
        const auto end = std::to_chars(shortest, shortest + sizeof shortest, value).ptr;
        int digits = 0;
        bool plain = true; // no exponent
        for (const char* c = shortest; c < end; ++c) {
            if (*c == 'e') {
                plain = false;
                break;
            }
            if (*c >= '0' && *c <= '9' && (digits > 0 || *c != '0'))
                ++digits;
        }
        // Written out without an exponent, as 15 digits write it from 10^-4 up to
        // 10^15, the shortest form is that form already.
        const double size = std::fabs(value);
        if (digits <= 15 && plain && size >= 1e-4 && size < 1e15) {
            for (const char* c = shortest; c < end; ++c)
                out.put(char16_t(*c));
            return;
        }
        if (digits <= 15) {
            char text[40];
            const auto last = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15).ptr;
            for (const char* c = text; c < last; ++c)
                out.put(char16_t(*c));
            return;
        }
    }
    out.put(QString::number(value, 'g', 15));
}

QString numberText(double value)
{
    CellChars out;
    numberText(value, out);
    return out.text();
}

FormatKind builtInFormatKind(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 58))
        return FormatKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47))
        return FormatKind::Time;
    if (id == 22)
        return FormatKind::DateTime;
    return FormatKind::General;
}

FormatKind customFormatKind(QStringView code)
{
    // Quoted text, escaped characters, fill and padding characters and bracketed
    // colours or locales are no date tokens; [h], [m] and [s] are elapsed times.
    bool date = false;
    bool time = false;
    bool month = false;
    bool inQuote = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            inQuote = !inQuote;
        } else if (inQuote) {
            continue;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                break;
            const QStringView inside = code.mid(i + 1, end - i - 1);
            if (!inside.isEmpty() && inside.size() <= 2) {
                const char16_t l = asciiLower(inside.at(0).unicode());
                if ((l == u'h' || l == u'm' || l == u's') &&
                    (inside.size() == 1 || asciiLower(inside.at(1).unicode()) == l))
                    time = true;
            }
            i = end;
        } else {
            const char16_t l = asciiLower(c.unicode());
            if (l == u'd' || l == u'y')
                date = true;
            else if (l == u'h' || l == u's')
                time = true;
            else if (l == u'm')
                month = true;
        }
    }
    // "m" is the minute beside an hour or a second, the month anywhere else.
    if (month && !time)
        date = true;
    if (date && time)
        return FormatKind::DateTime;
    if (date)
        return FormatKind::Date;
    return time ? FormatKind::Time : FormatKind::General;
}

QString serialText(double serial, FormatKind kind, bool date1904)
{
    CellChars out;
    serialText(serial, kind, date1904, out);
    return out.text();
}

void serialText(double serial, FormatKind kind, bool date1904, CellChars& out)
{
    out.clear();
    // The 1904 base counts its days from 1 January 1904, day 1462 of the 1900 base.
    const double pastLastDay = date1904 ? kLastSerial - 1462.0 : kLastSerial;
    if (kind == FormatKind::General || !std::isfinite(serial) || serial < 0 || serial >= pastLastDay)
        return numberText(serial, out);
    double whole = std::floor(serial);
    qint64 seconds = std::llround((serial - whole) * 86400.0);
    if (seconds >= 86400) {
        whole += 1;
        seconds -= 86400;
    }
    // A time that rounds past midnight of the last day is no date either.
    if (whole >= pastLastDay)
        return numberText(serial, out);

    // A date value reads as the date alone at midnight and as the date and the time
    // otherwise, whichever of the date formats the cell carries; a time of day
    // with no day (a pure time cell) reads as the time alone.
    const bool showDate = kind != FormatKind::Time || serial >= 1.0;
    const bool showTime = !showDate || seconds != 0;
    if (showDate) {
        const auto day = qint64(whole);
        int y = 0, m = 0, d = 0;
        if (date1904) {
            civilDate(k1January1904 + day, y, m, d);
            dateText(out, y, m, d);
        } else if (day == 0) {
            dateText(out, 1900, 1, 0); // as the spreadsheet shows day 0
        } else if (day == 60) {
            dateText(out, 1900, 2, 29); // the 1900 base counts a leap day that never was
        } else {
            civilDate(k31December1899 + (day < 60 ? day : day - 1), y, m, d);
            dateText(out, y, m, d);
        }
    }
    if (showDate && showTime)
        out.put(u' ');
    if (showTime)
        timeText(out, int(seconds));
}

QString isoText(const QString& text)
{
    // The date runs to the first blank or "T", the time from there to the next.
    const QStringView all(text);
    auto separator = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('T'); };
    auto end = [&](qsizetype from) {
        while (from < all.size() && !separator(all.at(from)))
            ++from;
        return from;
    };
    const qsizetype dateEnd = end(0);
    const QStringView datePart = all.left(dateEnd);
    const QStringView timePart =
        dateEnd < all.size() ? all.mid(dateEnd + 1, end(dateEnd + 1) - dateEnd - 1) : QStringView();
    const QDate date = QDate::fromString(datePart, Qt::ISODate);
    const QTime time = QTime::fromString(timePart.left(8), Qt::ISODate);
    Chars out;
    if (date.isValid()) {
        dateText(out, date.year(), date.month(), date.day());
        if (time.isValid() && time != QTime(0, 0)) {
            out.put(u' ');
            timeText(out, time.msecsSinceStartOfDay() / 1000);
        }
        return out.text();
    }
    const QTime only = QTime::fromString(datePart.left(8), Qt::ISODate);
    if (!only.isValid())
        return text;
    timeText(out, only.msecsSinceStartOfDay() / 1000);
    return out.text();
}

namespace {

// The escape "_xHHHH_" at i, four hexadecimal digits and nothing else; -1 when there is none.
int escapeAt(const QString& text, qsizetype i)
{
    if (i + 6 >= text.size() || text.at(i) != QLatin1Char('_') || text.at(i + 1) != QLatin1Char('x') ||
        text.at(i + 6) != QLatin1Char('_'))
        return -1;
    int code = 0;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const char16_t c = text.at(k).unicode();
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0)
            return -1;
        code = code * 16 + digit;
    }
    return code;
}

// A control character a cell may not hold; tab, line feed and carriage return it may.
bool forbiddenControl(int code)
{
    return QChar::category(char32_t(code)) == QChar::Other_Control && code != '\t' && code != '\n' && code != '\r';
}

} // namespace

QString decodeEscapes(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = escapeAt(text, i);
        if (code >= 0) {
            // A surrogate counts only as the first half of a pair with the escape after it.
            if (QChar::isHighSurrogate(char32_t(code))) {
                const int low = escapeAt(text, i + 7);
                if (low >= 0 && QChar::isLowSurrogate(char32_t(low))) {
                    out += QChar(char16_t(code));
                    out += QChar(char16_t(low));
                    i += 13;
                    continue;
                }
            } else if (!QChar::isLowSurrogate(char32_t(code)) && !forbiddenControl(code)) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
            // A character no cell may hold: the escape stays as written, character for character.
            out += QStringView(text).mid(i, 7);
            i += 6;
            continue;
        }
        out += text.at(i);
    }
    return out;
}

} // namespace platform::workbook
