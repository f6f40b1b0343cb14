#include "platform/workbook/CellText.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace platform::workbook {

namespace {

// The program's short date, whatever the system locale.
QString dateText(int year, int month, int day)
{
    return QStringLiteral("%1/%2/%3").arg(month).arg(day).arg(year, 4, 10, QLatin1Char('0'));
}

QString dateText(const QDate& date)
{
    return dateText(date.year(), date.month(), date.day());
}

QString timeText(const QTime& time)
{
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2:%3 %4")
        .arg(hour)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"));
}

// The day after the last one a workbook's serial numbers reach, 31 December 9999, in the 1900 base.
constexpr double kLastSerial = 2958466.0;

} // namespace

QString numberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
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
                const QChar l = inside.at(0).toLower();
                if ((l == QLatin1Char('h') || l == QLatin1Char('m') || l == QLatin1Char('s')) &&
                    (inside.size() == 1 || inside.at(1).toLower() == l))
                    time = true;
            }
            i = end;
        } else {
            const QChar l = c.toLower();
            if (l == QLatin1Char('d') || l == QLatin1Char('y'))
                date = true;
            else if (l == QLatin1Char('h') || l == QLatin1Char('s'))
                time = true;
            else if (l == QLatin1Char('m'))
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
    // The 1904 base counts its days from 1 January 1904, day 1462 of the 1900 base.
    const double pastLastDay = date1904 ? kLastSerial - 1462.0 : kLastSerial;
    if (kind == FormatKind::General || !std::isfinite(serial) || serial < 0 || serial >= pastLastDay)
        return numberText(serial);
    double whole = std::floor(serial);
    qint64 seconds = std::llround((serial - whole) * 86400.0);
    if (seconds >= 86400) {
        whole += 1;
        seconds -= 86400;
    }
    // A time that rounds past midnight of the last day is no date either.
    if (whole >= pastLastDay)
        return numberText(serial);
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    if (kind == FormatKind::Time)
        return timeText(time);

    const qint64 day = qint64(whole);
    QString date;
    if (date1904) {
        date = dateText(QDate(1904, 1, 1).addDays(day));
    } else if (day == 0) {
        date = dateText(1900, 1, 0); // as the spreadsheet shows day 0
    } else if (day == 60) {
        date = dateText(1900, 2, 29); // the 1900 base counts a leap day that never was
    } else if (day < 60) {
        date = dateText(QDate(1899, 12, 31).addDays(day));
    } else {
        date = dateText(QDate(1899, 12, 30).addDays(day));
    }
    return kind == FormatKind::DateTime ? date + QLatin1Char(' ') + timeText(time) : date;
}

QString isoText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('T'), QLatin1Char(' '));
    const QString datePart = t.section(QLatin1Char(' '), 0, 0);
    const QString timePart = t.section(QLatin1Char(' '), 1, 1);
    const QDate date = QDate::fromString(datePart, Qt::ISODate);
    const QTime time = QTime::fromString(timePart.left(8), Qt::ISODate);
    if (date.isValid()) {
        if (!time.isValid() || time == QTime(0, 0))
            return dateText(date);
        return dateText(date) + QLatin1Char(' ') + timeText(time);
    }
    const QTime only = QTime::fromString(datePart.left(8), Qt::ISODate);
    return only.isValid() ? timeText(only) : text;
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
