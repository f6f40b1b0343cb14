#pragma once

#include "platform/WorkbookReader.h"
#include "platform/workbook/ByteStream.h"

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
    // Where the builder keeps a cell's text, for other cells that hold the same.
    struct Kept
    {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    // Texts that cells will hold, given before any cell: the builder's text
    // begins with them, taken over as they are, and a cell holding one of them is
    // placed with addKept.
    void startWith(QString&& text);

    // Room for so many cells, characters of text and shared strings, as many as
    // a reader that has looked the sheet over may give at the most (within the
    // bounds on a sheet). A builder handing its cells over as they come tells
    // the other side instead, before the first of them.
    void reserve(std::int64_t cells, std::int64_t chars, std::int64_t sharedStrings = 0);

    // Row and column count from 0. An empty text is no value and is dropped.
    // False, with error() set, when the cell lies beyond what a sheet can hold or
    // the sheet would pass the bounds on cells and text. Where the text is kept
    // goes into kept when asked for.
    bool add(int row, int column, QStringView text, Kept* kept = nullptr);
    // A cell holding a text kept already for another cell of the sheet.
    bool addKept(int row, int column, Kept kept);
    // A cell holding the workbook's shared string number item: its text is kept
    // once, however many cells hold it, and is not read again once it is.
    bool addShared(int row, int column, std::uint32_t item, QStringView text);
    // Whether a cell holds shared string number item already.
    bool keepsShared(std::uint32_t item) const { return item < m_shared.size() && m_shared[item].length != 0; }
    const QString& error() const { return m_error; }
    std::int64_t cellCount() const { return std::int64_t(m_handedCells + m_cells.size()); }

    // The table, taking over the cells and their text; the builder is left empty.
    void build(WorkbookReader::Table& table);

    // The cells as bytes and back, for a child process to hand its cells over:
    // written from the builder's own storage, read straight into the other's.
    // Pieces of cells and of text, then an end, or a refusal with its reason.
    bool writeTo(ByteSink& sink) const;
    bool readFrom(ByteSource& source);
    // Hands the cells over as they come, in pieces, rather than keeping them: a
    // sheet of millions of cells then takes no memory of its own in the child
    // that reads it. Only where each shared string's text went is kept. Given
    // before any cell; finish() sends what is left and the end, refuse() a reason.
    void handTo(ByteSink& sink);
    bool finish();
    bool refuse(const QString& why);
    // Whether readFrom met the other side's refusal (its reason in error()).
    bool refused() const { return m_refused; }

private:
    using Cell = WorkbookReader::Rows::Cell;
    bool inSheet(int row, int column);
    bool fits(qsizetype length);
    bool place(int row, int column, std::uint32_t offset, std::uint32_t length);
    std::uint64_t textSoFar() const { return m_handedChars + std::uint64_t(m_text.size()); }
    bool handOver();
    bool handOverFailed();

    std::vector<Cell> m_cells;
    QString m_text;
    std::vector<Kept> m_shared; // per shared string, its text once kept
    bool m_sorted = true;
    std::uint32_t m_lastRow = 0;
    std::uint32_t m_lastColumn = 0;
    QString m_error;
    ByteSink* m_sink = nullptr; // where the cells go as they come
    std::uint64_t m_handedCells = 0;
    std::uint64_t m_handedChars = 0;
    bool m_roomTold = false;
    bool m_refused = false;
};

} // namespace platform::workbook
