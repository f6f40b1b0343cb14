#pragma once

#include "platform/WorkbookReader.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace platform::workbook {

// Collects the cells of one sheet as they are read, then makes the table: the
// first row that holds a value names the columns, the rows below it run to the
// last row holding a value. Only cells with a value take room.
class SheetBuilder
{
public:
    // Row and column count from 0. An empty text is no value and is dropped.
    // False, with error() set, when the cell lies beyond what a sheet can hold or
    // the sheet would pass the bounds on cells and text.
    bool add(int row, int column, QStringView text);
    const QString& error() const { return m_error; }
    std::int64_t cellCount() const { return std::int64_t(m_cells.size()); }

    // The table; the builder is left empty.
    void build(WorkbookReader::Table& table);

    // The cells as bytes and back, for a child process to hand its cells over.
    QByteArray serialize() const;
    bool deserialize(const QByteArray& data);

private:
    struct Cell
    {
        std::uint32_t row;
        std::uint32_t column;
        std::uint32_t offset;
        std::uint32_t length;
    };
    std::vector<Cell> m_cells;
    QString m_text;
    bool m_sorted = true;
    QString m_error;
};

} // namespace platform::workbook
