#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

namespace workbook {
class SheetBuilder;
}

// Reads workbooks where the spreadsheet driver used to: .xlsx and .xls files,
// their sheet names, and a sheet as a table whose first row names the columns.
// Every cell comes back as text: numbers in general form, dates and times in the
// program's US forms ("M/d/yyyy", "h:mm:ss AM"), truth values "TRUE"/"FALSE",
// formulas by the value the file keeps for them, error values as empty texts.
//
// Workbooks come from outside: a file that claims more than a sheet can hold, or
// more cells, strings or sheets than the fixed bounds allow, is refused; memory
// grows with the cells really present. An .xls file is parsed in a child process
// of its own, with limits on its memory and time, shut in by a filter on its
// system calls, which stays while the workbook is open to read its sheets; so is
// an encrypted .xlsx, kept in a compound document as an .xls workbook is, which
// is read where encrypted with the default password and refused otherwise.
class WorkbookReader
{
public:
    // The rows of a sheet below its first row. Kept sparse: only the cells that
    // hold a value take room, so a row with one far-off cell costs one cell.
    class Rows
    {
    public:
        class Row
        {
        public:
            Row(const Rows* rows, std::size_t row) : m_rows(rows), m_row(row) {}
            // Empty for an empty cell and for a column beyond the table.
            QString at(int column) const { return view(column).toString(); }
            QString value(int column) const { return at(column); }
            QString first() const { return at(0); }
            QString last() const { return at(size() - 1); }
            QStringView view(int column) const { return m_rows->view(m_row, column); }
            int size() const { return m_rows->width(); }
            // The row as a list, as wide as the table: for callers that take rows as lists.
            QStringList toList() const;
            operator QStringList() const { return toList(); }
            friend bool operator==(const Row& row, const QStringList& list) { return row.toList() == list; }

        private:
            const Rows* m_rows;
            std::size_t m_row;
        };

        class const_iterator
        {
        public:
            const_iterator(const Rows* rows, std::size_t row) : m_rows(rows), m_row(row) {}
            Row operator*() const { return Row(m_rows, m_row); }
            const_iterator& operator++()
            {
                ++m_row;
                return *this;
            }
            bool operator==(const const_iterator& other) const = default;

        private:
            const Rows* m_rows;
            std::size_t m_row;
        };
        const_iterator begin() const { return const_iterator(this, 0); }
        const_iterator end() const { return const_iterator(this, size()); }

        std::size_t size() const { return m_start.empty() ? 0 : m_start.size() - 1; }
        bool empty() const { return size() == 0; }
        int width() const { return m_width; }
        Row operator[](std::size_t row) const { return Row(this, row); }
        Row front() const { return Row(this, 0); }
        Row back() const { return Row(this, size() - 1); }
        QStringView view(std::size_t row, int column) const;
        // The cells of a row that hold a value, in the order of their columns.
        std::size_t cellCount(std::size_t row) const;
        QStringView cellText(std::size_t row, std::size_t cell) const;

    private:
        friend class workbook::SheetBuilder;
        struct Cell
        {
            std::uint32_t row;
            std::uint32_t column;
            std::uint32_t offset; // in m_text; cells of the same shared string share their text
            std::uint32_t length;
        };
        std::shared_ptr<const void> m_storage; // holds the cells and their text; tables copied share it
        const Cell* m_cells = nullptr;         // by row, then column; the header row's cells first
        const QChar* m_text = nullptr;
        std::vector<std::uint32_t> m_start; // per row, its first cell; one more entry at the end
        int m_width = 0;
    };

    struct Table
    {
        QStringList columns; // a column without a name is "F1", "F2", ... by its place
        Rows rows;           // every row up to the last one holding a value
        // The sheet's row that names the columns, counted from 0: rows[i] is the
        // sheet's row headerRow + 1 + i, whatever empty rows stand above or between.
        int headerRow = 0;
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

    // Why the last open or read failed; empty after one that succeeded.
    QString errorString() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
