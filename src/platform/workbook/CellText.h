#pragma once

#include <QString>
#include <QStringView>

// Text forms of the values a workbook keeps, as the program shows them.
namespace platform::workbook {

// What a cell's number format makes of a number.
enum class FormatKind : unsigned char { General, Date, Time, DateTime };

// A value's text made in a buffer of the caller's rather than in a string of its
// own: a reader that keeps every cell's text together makes millions of them.
class CellChars
{
public:
    void clear() { m_size = 0; }
    void put(char16_t c) { m_buffer[m_size++] = c; }
    void put(QStringView text)
    {
        for (QChar c : text)
            put(c.unicode());
    }
    QStringView view() const { return QStringView(m_buffer, m_size); }
    QString text() const { return view().toString(); }

private:
    char16_t m_buffer[48];
    qsizetype m_size = 0;
};

// A whole number below 10^15 in full, without decimals or exponent; any other
// number in its shortest form of up to 15 significant digits.
QString numberText(double value);
void numberText(double value, CellChars& out);

// The built-in number formats by their number, and a format of the workbook's own by its code.
FormatKind builtInFormatKind(int id);
FormatKind customFormatKind(QStringView code);

// A serial day number (days since the workbook's base date, the fraction the time
// of day) in a date value's text form, whichever date format the cell carries:
// "M/d/yyyy" at midnight, "M/d/yyyy h:mm:ss AM" at any other time, "h:mm:ss AM"
// for a time format's value below one day. A number that is no date the
// spreadsheet could show (before the base, past 31 December 9999 on either base,
// also once its time is rounded) stays a number.
QString serialText(double serial, FormatKind kind, bool date1904);
void serialText(double serial, FormatKind kind, bool date1904, CellChars& out);

// An ISO date, time, or date and time ("2014-01-25T07:30:00") in the same forms.
QString isoText(const QString& text);

// Characters that XML cannot hold are written in a workbook as _xHHHH_. An escape
// for a character no cell may hold (NUL and the other control characters but tab,
// line feed and carriage return, a surrogate that is not half of a pair) is kept
// as it is written.
QString decodeEscapes(const QString& text);

} // namespace platform::workbook
