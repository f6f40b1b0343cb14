#pragma once

// Small workbooks of given cells in both formats, one sheet "Data": the newer
// written through libxlsxwriter as a spreadsheet program writes it, the legacy
// one put together from BIFF8 records.

#include "support/BukuBermusuhan.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <xlsxwriter.h>

#include <cstring>
#include <optional>
#include <vector>

namespace testing {

// A text, or a number shown in a number format: a built-in one by its number
// (0, the general format) or a code of the workbook's own.
struct WorkbookCell
{
    int row = 0; // from 0
    int column = 0;
    QString text;
    std::optional<double> number;
    int builtInFormat = 0;
    QByteArray formatCode;
};

inline WorkbookCell textCell(int row, int column, const QString& text)
{
    return WorkbookCell{row, column, text, std::nullopt, 0, {}};
}

inline WorkbookCell numberCell(int row, int column, double number, int builtInFormat)
{
    return WorkbookCell{row, column, {}, number, builtInFormat, {}};
}

inline WorkbookCell numberCell(int row, int column, double number, const QByteArray& formatCode)
{
    return WorkbookCell{row, column, {}, number, 0, formatCode};
}

inline bool writeCellsXlsx(const QString& path, const std::vector<WorkbookCell>& cells)
{
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Data");
    for (const WorkbookCell& c : cells) {
        const auto row = lxw_row_t(c.row);
        const auto column = lxw_col_t(c.column);
        if (!c.number) {
            worksheet_write_string(ws, row, column, c.text.toUtf8().constData(), nullptr);
            continue;
        }
        lxw_format* format = nullptr;
        if (!c.formatCode.isEmpty()) {
            format = workbook_add_format(wb);
            format_set_num_format(format, c.formatCode.constData());
        } else if (c.builtInFormat != 0) {
            format = workbook_add_format(wb);
            format_set_num_format_index(format, uint8_t(c.builtInFormat));
        }
        worksheet_write_number(ws, row, column, *c.number, format);
    }
    return workbook_close(wb) == LXW_NO_ERROR;
}

// The workbook's own formats numbered from 164, each number's cell format (XF)
// after the general one.
inline QByteArray cellsXls(const std::vector<WorkbookCell>& cells)
{
    using namespace xls;
    QByteArray formats;
    QByteArray xfs = record(0x00E0, QByteArray(20, '\0'));
    QByteArray sheet;
    int xfCount = 1;
    int nextFormat = 164;
    for (const WorkbookCell& c : cells) {
        const QByteArray place = le16(c.row) + le16(c.column);
        if (!c.number) {
            sheet += record(0x0204, place + le16(0) + text8(c.text.toLatin1()));
            continue;
        }
        int format = c.builtInFormat;
        if (!c.formatCode.isEmpty()) {
            format = nextFormat++;
            formats += record(0x041E, le16(format) + text8(c.formatCode));
        }
        xfs += record(0x00E0, le16(0) + le16(format) + QByteArray(16, '\0'));
        QByteArray value(8, '\0');
        std::memcpy(value.data(), &*c.number, 8);
        sheet += record(0x0203, place + le16(xfCount++) + value);
    }
    return compound(biff(formats + xfs, sheet));
}

// Writes the cells as a workbook of that kind, "xlsx" or "xls".
inline bool writeCells(const QString& path, const QString& kind, const std::vector<WorkbookCell>& cells)
{
    if (kind != QLatin1String("xls"))
        return writeCellsXlsx(path, cells);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(cellsXls(cells)) >= 0 && file.flush();
}

// One test row for each kind of workbook, in the column "kind".
inline void addWorkbookKindRows()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("xlsx") << QStringLiteral("xlsx");
    QTest::newRow("xls") << QStringLiteral("xls");
}

} // namespace testing
