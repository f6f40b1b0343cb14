/*
 * Converts note and profile times between the stored text forms and the forms the lists, sheets
 * and prints show. Stored text is parsed by hand into a date and a time. Every output is built
 * digit by digit into a QString, with month abbreviations taken once from the US English locale.
 * The display formatters return a stored value that does not parse unchanged.
 */
#include "catalogue/WaktuCatatan.h"

#include <QLocale>

#include <array>
#include <optional>

namespace catalogue {

namespace {

// Written by hand: a note list of a thousand rows formats a thousand times.
const std::array<QString, 12>& namaBulan()
{
    static const std::array<QString, 12> names = [] {
        // A fixed English locale keeps the abbreviations the same whatever the system language;
        // month 3 gives 'Mar'.
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        std::array<QString, 12> n;
        for (int m = 1; m <= 12; ++m)
            n[std::size_t(m - 1)] = us.monthName(m, QLocale::ShortFormat);
        return n;
    }();
    return names;
}

void angka(QString& out, int value, int digits)
{
    // Writes exactly the asked number of digits, zero-padded from the right end: 7 with 2 digits
    // gives '07'. The count must not exceed the buffer's 8, and a longer value keeps only its low
    // digits.
    char buffer[8];
    for (int i = digits - 1; i >= 0; --i) {
        buffer[i] = char('0' + value % 10);
        value /= 10;
    }
    out.append(QLatin1String(buffer, digits));
}

void tanggal(QString& out, const QDate& date, QLatin1Char separator, bool monthName)
{
    angka(out, date.day(), 2);
    out.append(separator);
    // A valid date's month is 1 to 12, so month - 1 stays inside the twelve names.
    if (monthName)
        out.append(namaBulan()[std::size_t(date.month() - 1)]);
    else
        angka(out, date.month(), 2);
    out.append(separator);
    angka(out, date.year(), 4);
}

void jam(QString& out, const QTime& time)
{
    angka(out, time.hour(), 2);
    out.append(QLatin1Char(':'));
    angka(out, time.minute(), 2);
    out.append(QLatin1Char(':'));
    angka(out, time.second(), 2);
}

// Digits at [at, at + count) as a number; -1 when any is not a digit.
int digits(const QString& s, qsizetype at, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        // The only caller, baca, checks the length before reading, so every index it passes is
        // inside the string.
        const char16_t c = s.at(at + i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

struct Waktu
{
    QDate date;
    QTime time;
};

// Without QDateTime: a local date and time asks the time zone on every use.
std::optional<Waktu> baca(const QString& stored)
{
    const qsizetype n = stored.size();
    // Only 'yyyy-MM-dd' (10) or 'yyyy-MM-dd HH:mm:ss' (19) are accepted; any other length fails
    // before a character is read.
    if (n != 10 && n != 19)
        return std::nullopt;
    if (stored.at(4) != QLatin1Char('-') || stored.at(7) != QLatin1Char('-'))
        return std::nullopt;
    // A part with a non-digit becomes -1, which QDate rejects, so a month written as '0a' fails
    // here.
    const QDate date(digits(stored, 0, 4), digits(stored, 5, 2), digits(stored, 8, 2));
    if (!date.isValid())
        return std::nullopt;
    // A date with no time reads as midnight.
    if (n == 10)
        return Waktu{date, QTime(0, 0)};
    // Either a blank or a 'T' may separate the date from the time.
    const QChar t = stored.at(10);
    if ((t != QLatin1Char(' ') && t != QLatin1Char('T')) || stored.at(13) != QLatin1Char(':') ||
        stored.at(16) != QLatin1Char(':'))
        return std::nullopt;
    const QTime time(digits(stored, 11, 2), digits(stored, 14, 2), digits(stored, 17, 2));
    if (!time.isValid())
        return std::nullopt;
    return Waktu{date, time};
}

QString dariSimpanan(const QString& stored, QLatin1Char separator, bool monthName, bool withTime, const char* gap)
{
    const std::optional<Waktu> t = baca(stored);
    if (!t)
        return stored;
    QString out;
    // The longest result, 'dd-MMM-yyyy  hh:mm:ss', takes 21 characters, so one reservation covers
    // it.
    out.reserve(24);
    tanggal(out, t->date, separator, monthName);
    if (withTime) {
        out.append(QLatin1String(gap));
        jam(out, t->time);
    }
    return out;
}

} // namespace

QString teksTanggalSimpan(const QDate& date)
{
    QString out;
    angka(out, date.year(), 4);
    out.append(QLatin1Char('-'));
    angka(out, date.month(), 2);
    out.append(QLatin1Char('-'));
    angka(out, date.day(), 2);
    return out;
}

QString teksWaktuSimpan(const QDateTime& time)
{
    QString out = teksTanggalSimpan(time.date());
    out.append(QLatin1Char(' '));
    jam(out, time.time());
    return out;
}

QDateTime bacaWaktu(const QString& stored)
{
    const std::optional<Waktu> t = baca(stored);
    // Text that cannot be parsed gives a null QDateTime rather than a partial value.
    return t ? QDateTime(t->date, t->time) : QDateTime();
}

QString teksTanggalProfil(const QDate& date)
{
    QString out;
    tanggal(out, date, QLatin1Char('-'), true);
    return out;
}

QString teksWaktuDaftar(const QString& stored)
{
    // For the notes list: day, month name and year with dashes, two blanks, then the time.
    return dariSimpanan(stored, QLatin1Char('-'), true, true, "  ");
}

QString teksTanggalEkspor(const QString& stored)
{
    // For the sheet's Tanggal: day, month name and year joined by slashes, with no time.
    return dariSimpanan(stored, QLatin1Char('/'), true, false, "");
}

QString teksWaktuEkspor(const QString& stored)
{
    // For the sheet's Waktu: a numeric month with dashes, two blanks, then the time.
    return dariSimpanan(stored, QLatin1Char('-'), false, true, "  ");
}

QString teksWaktuCetak(const QDateTime& time)
{
    QString out;
    // The printed time uses a numeric month and three blanks before the clock, where the list uses
    // two.
    tanggal(out, time.date(), QLatin1Char('-'), false);
    out.append(QLatin1String("   "));
    jam(out, time.time());
    return out;
}

} // namespace catalogue
