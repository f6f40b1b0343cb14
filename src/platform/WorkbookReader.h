#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace platform {

// Reads workbooks where the spreadsheet driver used to: .xlsx and .xls files,
// their sheet names, and a sheet as a table whose first row names the columns.
// Every cell comes back as text: numbers in general form, dates and times in the
// program's US forms ("M/d/yyyy", "h:mm:ss AM").
class WorkbookReader
{
public:
    struct Table
    {
        QStringList columns;           // a column without a name is "F1", "F2", ... by its place
        std::vector<QStringList> rows; // every row as wide as columns; empty cells are empty texts
    };

    WorkbookReader();
    ~WorkbookReader();
    WorkbookReader(const WorkbookReader&) = delete;
    WorkbookReader& operator=(const WorkbookReader&) = delete;

    // Opens an .xlsx or .xls file, told apart by its content.
    bool open(const QString& path);
    void close();
    bool isOpen() const;

    // In the workbook's order.
    QStringList sheetNames() const;
    // The sheet of that name (letter case ignored when no name matches exactly).
    bool readSheet(const QString& name, Table& table);

    QString errorString() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
