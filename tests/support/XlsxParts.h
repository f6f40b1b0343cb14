#pragma once

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>

#include <minizip/unzip.h>

namespace testing {

// One part of a workbook file as stored in it; empty when it is not there.
inline QByteArray xlsxEntry(const QString& xlsx, const char* name)
{
    QByteArray out;
    unzFile zip = unzOpen64(QFile::encodeName(xlsx).constData());
    if (!zip)
        return out;
    if (unzLocateFile(zip, name, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[65536];
        int n;
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            out.append(buffer, n);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return out;
}

// A cell of the first sheet as written: its type attribute ("" for a number,
// "s" or "inlineStr" for a text), its style index and its value element's text.
struct XlsxCell
{
    QString type;
    int style = 0;
    QString value;
};

// The cells of xl/worksheets/sheet1.xml by reference ("A1").
inline QMap<QString, XlsxCell> xlsxCells(const QString& xlsx)
{
    QMap<QString, XlsxCell> cells;
    const QString sheet = QString::fromUtf8(xlsxEntry(xlsx, "xl/worksheets/sheet1.xml"));
    static const QRegularExpression cell(QStringLiteral("<c ([^>]*?)(/>|>(.*?)</c>)"));
    static const QRegularExpression attr(QStringLiteral("(\\w+)=\"([^\"]*)\""));
    static const QRegularExpression value(QStringLiteral("<v>([^<]*)</v>"));
    for (const auto& m : cell.globalMatch(sheet)) {
        XlsxCell c;
        QString ref;
        for (const auto& a : attr.globalMatch(m.captured(1))) {
            if (a.captured(1) == QLatin1String("r"))
                ref = a.captured(2);
            else if (a.captured(1) == QLatin1String("t"))
                c.type = a.captured(2);
            else if (a.captured(1) == QLatin1String("s"))
                c.style = a.captured(2).toInt();
        }
        c.value = value.match(m.captured(3)).captured(1);
        cells.insert(ref, c);
    }
    return cells;
}

} // namespace testing
