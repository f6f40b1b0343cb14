#include "core/AngkaDepan.h"

#include <QString>

#include <cmath>

namespace core {

namespace {

bool passedOver(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

// The characters of the text without the ones passed over.
QString significant(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!passedOver(c))
            out.append(c);
    }
    return out;
}

int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    // 99 is above any radix used, so a non-digit stops radixNumber and fails isDigit.
    return 99;
}

double radixNumber(QStringView digits, int radix)
{
    double value = 0;
    for (QChar c : digits) {
        const int d = digitValue(c);
        // The first digit outside the radix ends the number: "&H1G" reads as 1, "&O78" as 7.
        if (d >= radix)
            break;
        value = value * radix + d;
    }
    return value;
}

} // namespace

double angkaDepan(QStringView text)
{
    const QString s = significant(text);
    if (s.size() >= 2 && s[0] == QLatin1Char('&')) {
        const QChar kind = s[1].toUpper();
        if (kind == QLatin1Char('H'))
            return radixNumber(QStringView(s).mid(2), 16);
        if (kind == QLatin1Char('O'))
            return radixNumber(QStringView(s).mid(2), 8);
        // An ampersand followed by any other letter gives 0.
        return 0;
    }

    qsizetype i = 0;
    const auto isDigit = [&](qsizetype at) { return at < s.size() && digitValue(s[at]) < 10; };
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        ++i;
    bool anyDigit = false;
    while (isDigit(i)) {
        ++i;
        anyDigit = true;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        while (isDigit(i)) {
            ++i;
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0;
    // Traced: " 1 2.5e3x" becomes "12.5e3x", digits and point run up to the 'e', the exponent
    // takes "3", and "12.5e3" reads as 12500; "4e" stops before the 'e' and reads as 4.
    qsizetype end = i;
    // An exponent counts only with at least one digit.
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            ++j;
        if (isDigit(j)) {
            while (isDigit(j))
                ++j;
            end = j;
        }
    }
    QString number = s.left(end);
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    bool ok = false;
    const double value = number.toDouble(&ok);
    // toDouble refuses only what is out of range: read as the largest there is.
    if (!ok)
        return number.startsWith(QLatin1Char('-')) ? -HUGE_VAL : HUGE_VAL;
    return value;
}

double bulatkan(double value)
{
    // nearbyint uses the current rounding mode; under the default one 2.5 becomes 2 and 3.5
    // becomes 4.
    return std::nearbyint(value);
}

} // namespace core
