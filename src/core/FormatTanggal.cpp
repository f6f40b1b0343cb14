#include "core/FormatTanggal.h"

#include "core/Teks.h"

#include <QLocale>
#include <QTime>

namespace core::dates {

namespace {

const QLocale& usEnglish()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

const QString kShortDate = QStringLiteral("M/d/yyyy");

// The usual form, month/day/four-digit year, read by hand: the locale's parser
// asks the time zone on every call. Anything else goes to the locale's parser.
QDate parseShortDateQuickly(const QString& text)
{
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int part = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('/')) {
            if (++part > 2)
                return QDate();
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            parts[part] = parts[part] * 10 + (c.unicode() - u'0');
            ++digits[part];
        } else {
            return QDate();
        }
    }
    if (part != 2 || digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2 || digits[2] != 4)
        return QDate();
    return QDate(parts[2], parts[0], parts[1]);
}

QDate parseDateAlone(const QString& text)
{
    const QDate shortDate = parseShortDate(text);
    if (shortDate.isValid())
        return shortDate;
    return usEnglish().toDate(text, QStringLiteral("d MMMM yyyy"));
}

bool isTimeOfDay(const QString& text)
{
    for (const char* format : {"h:mm:ss AP", "h:mm AP", "H:mm:ss", "H:mm"}) {
        if (usEnglish().toTime(text, QLatin1String(format)).isValid())
            return true;
    }
    return false;
}

} // namespace

QString formatShortDate(const QDate& date)
{
    return usEnglish().toString(date, kShortDate);
}

QDate parseShortDate(const QString& text)
{
    const QDate quick = parseShortDateQuickly(text);
    return quick.isValid() ? quick : usEnglish().toDate(text, kShortDate);
}

QDate parseDate(const QString& text)
{
    const QDate alone = parseDateAlone(text);
    if (alone.isValid() || text.isEmpty())
        return alone;
    // A time of day may follow the date, as a sheet's date and time reads
    // ("4/4/2009 12:00:00 AM", "4/4/2009 19:30"); any other tail leaves the text unread.
    for (qsizetype blank = text.indexOf(QLatin1Char(' ')); blank > 0;
         blank = text.indexOf(QLatin1Char(' '), blank + 1)) {
        if (isTimeOfDay(trimBlanks(text.mid(blank + 1))))
            return parseDateAlone(trimBlanks(text.left(blank)));
    }
    return QDate();
}

} // namespace core::dates
