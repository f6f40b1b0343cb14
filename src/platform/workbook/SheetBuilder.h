#pragma once

#include "platform/WorkbookReader.h"
#include "platform/workbook/ByteStream.h"
#include "platform/workbook/LargePages.h"
#include "platform/workbook/Limits.h"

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
    using Cell = WorkbookReader::Rows::Cell;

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
    // Room at the end of the builder's text for count characters that cells
    // will hold, written there by the caller before the builder is used again;
    // where they are goes into kept. Null, with error() set, past the bounds on a
    // sheet's text.
    QChar* textRoom(std::size_t count, Kept& kept);

    // Row and column count from 0. An empty text is no value and is dropped.
    // False, with error() set, when the cell lies beyond what a sheet can hold or
    // the sheet would pass the bounds on cells and text. Where the text is kept
    // goes into kept when asked for.
    bool add(int row, int column, QStringView text, Kept* kept = nullptr);
    // A cell holding a text kept already for another cell of the sheet.
    bool addKept(int row, int column, Kept kept);
    const QString& error() const { return m_error; }
    std::int64_t cellCount() const { return std::int64_t(m_handedCells + m_cells.size()); }

    // The table, taking over the cells and their text; the builder is left empty.
    void build(WorkbookReader::Table& table);

    // The cells as bytes and back, for a child process to hand its cells over:
    // pieces of cells and of text, then an end, or a refusal with its reason;
    // read into the builder's own storage, which grows as they come.
    bool writeTo(ByteSink& sink) const;
    bool readFrom(ByteSource& source);
    // Hands the cells over as they come, in pieces, rather than keeping them: a
    // sheet of millions of cells then takes no memory of its own in the child
    // that reads it. Given before any cell; finish() sends what is left and the
    // end, refuse() a reason.
    void handTo(ByteSink& sink);
    bool finish();
    bool refuse(const QString& why);
    // Whether readFrom met the other side's refusal (its reason in error()).
    bool refused() const { return m_refused; }

private:
    // A piece handed over as the cells come, small enough to stay in the cache;
    // past it, room for the longest text one string may hold.
    static constexpr std::size_t kLongestText = 65535;
    static constexpr std::size_t kPieceCells = 16384;
    static constexpr std::size_t kPieceChars = 131072;

    // What a table keeps of the builder that made it.
    struct Storage
    {
        LargeArray<Cell> cells;
        LargeArray<char16_t> chars;
        QString text;
    };
    bool inSheet(int row, int column)
    {
        return (unsigned(row) < unsigned(kMaxRows) && unsigned(column) < unsigned(kMaxColumns)) || outsideSheet();
    }
    bool outsideSheet();
    bool fits(qsizetype length) { return (length <= kMaxCellChars && cellCount() < kMaxCells) || tooMuch(length); }
    bool tooMuch(qsizetype length);
    bool place(int row, int column, std::uint32_t offset, std::uint32_t length);
    bool placeWithRoom(const Cell& cell);
    QChar* textRoomSlow(std::size_t count, Kept& kept);
    bool addKeptAny(int row, int column, Kept kept);
    // Room for the cells and text, growing up to as much as a sheet may hold, or
    // a piece's worth for a builder handing them over.
    bool makeRoom() { return m_cells.capacity() > 0 || makeFirstRoom(); }
    bool makeFirstRoom();
    std::uint64_t textSize() const { return m_inString ? std::uint64_t(m_text.size()) : m_chars.size(); }
    const QChar* textData() const
    {
        return m_inString ? m_text.constData() : reinterpret_cast<const QChar*>(m_chars.data());
    }
    std::uint64_t textSoFar() const { return m_handedChars + textSize(); }
    bool handOver();
    bool handOverFailed();
    bool looked(std::size_t from);

    LargeArray<Cell> m_cells;
    LargeArray<char16_t> m_chars; // the text, unless it began with one given
    QString m_text;               // the text begun with one given
    bool m_inString = false;
    bool m_sorted = true;
    std::uint64_t m_lastPlace = 0; // the row and column of the cell placed last, one past: 0 before the first
    QString m_error;

    // Handing the cells over as they come:
    ByteSink* m_sink = nullptr;
    std::uint64_t m_handedCells = 0;
    std::uint64_t m_handedChars = 0;

    // Reading them from the other side as they come:
    bool m_refused = false;
    std::uint64_t m_textNeeded = 0;        // where the text they hold ends, at the most
    std::uint32_t m_width = 0;             // how many columns they reach
    std::size_t m_indexed = 0;             // how many have been looked at
    std::uint32_t m_indexRow = 0;          // the row noted last
    std::vector<std::uint32_t> m_rowStart; // where each row below the first begins, while they come in order
};

// Every shared string's characters, and every cell, go through these: the common case stays inline.

inline QChar* SheetBuilder::textRoom(std::size_t count, Kept& kept)
{
    // Room in the block as it is, within the bound on the sheet's text.
    if (!m_inString && m_chars.capacity() > 0 && count <= m_chars.capacity() - m_chars.size() &&
        m_handedChars + m_chars.size() + count <= std::uint64_t(kMaxTextChars)) {
        kept = Kept{std::uint32_t(textSoFar()), std::uint32_t(count)};
        return reinterpret_cast<QChar*>(m_chars.grow(count));
    }
    return textRoomSlow(count, kept);
}

inline bool SheetBuilder::addKept(int row, int column, Kept kept)
{
    // A cell within the sheet and the bounds, of a text the builder keeps.
    if (unsigned(row) < unsigned(kMaxRows) && unsigned(column) < unsigned(kMaxColumns) && kept.length > 0 &&
        kept.length <= std::uint32_t(kMaxCellChars) && cellCount() < kMaxCells && kept.offset <= textSoFar() &&
        kept.length <= textSoFar() - kept.offset)
        return place(row, column, kept.offset, kept.length);
    return addKeptAny(row, column, kept);
}

inline bool SheetBuilder::place(int row, int column, std::uint32_t offset, std::uint32_t length)
{
    const Cell cell{std::uint32_t(row), std::uint32_t(column), offset, length};
    const std::uint64_t here = (std::uint64_t(cell.row) << 32 | cell.column) + 1;
    m_sorted = m_sorted && here > m_lastPlace;
    m_lastPlace = here;
    Cell* at = m_cells.grow(1);
    if (!at)
        return placeWithRoom(cell);
    *at = cell;
    if (m_sink && (m_cells.size() >= kPieceCells || textSize() >= kPieceChars))
        return handOver();
    return true;
}

} // namespace platform::workbook
