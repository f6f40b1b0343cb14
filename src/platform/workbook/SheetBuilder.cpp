#include "platform/workbook/SheetBuilder.h"

#include "platform/workbook/LargePages.h"
#include "platform/workbook/Limits.h"

#include <algorithm>
#include <cstring>

namespace platform {

QStringView WorkbookReader::Rows::view(std::size_t row, int column) const
{
    if (row >= size() || column < 0)
        return {};
    const Cell* first = m_cells + m_start[row];
    const Cell* last = m_cells + m_start[row + 1];
    const auto it = std::lower_bound(first, last, std::uint32_t(column),
                                     [](const Cell& cell, std::uint32_t c) { return cell.column < c; });
    if (it == last || it->column != std::uint32_t(column))
        return {};
    return QStringView(m_text + it->offset, it->length);
}

std::size_t WorkbookReader::Rows::cellCount(std::size_t row) const
{
    return row < size() ? m_start[row + 1] - m_start[row] : 0;
}

QStringView WorkbookReader::Rows::cellText(std::size_t row, std::size_t cell) const
{
    if (cell >= cellCount(row))
        return {};
    const Cell& c = m_cells[m_start[row] + cell];
    return QStringView(m_text + c.offset, c.length);
}

QStringList WorkbookReader::Rows::Row::toList() const
{
    QStringList out;
    out.reserve(size());
    for (int c = 0; c < size(); ++c)
        out << at(c);
    return out;
}

namespace workbook {

namespace {

// The pieces cells are handed over in: a head telling the piece's kind and how
// many items follow it. A count is a claim: it is held to the bounds, and the
// room for the items is taken as they come, not as they are claimed.
enum PieceKind : std::uint32_t { kCells = 2, kText = 3, kEnd = 4, kRefusal = 5 };
struct PieceHead
{
    std::uint32_t kind = 0;
    std::uint32_t count = 0;
};
// The room a builder starts with, which grows with the cells a sheet holds.
constexpr std::size_t kFirstCells = 1024;
constexpr std::size_t kFirstChars = 8192;
constexpr std::uint32_t kMaxReasonBytes = 4096;

} // namespace

bool SheetBuilder::outsideSheet()
{
    m_error = QStringLiteral("A cell lies beyond the last row or column a sheet can hold");
    return false;
}

bool SheetBuilder::tooMuch(qsizetype length)
{
    m_error = length > kMaxCellChars ? QStringLiteral("A cell holds more text than a cell can")
                                     : QStringLiteral("The sheet holds more cells than can be read");
    return false;
}

bool SheetBuilder::makeFirstRoom()
{
    // A builder handing its cells over grows to a piece at the most: a small
    // sheet's child writes only the few pages its cells take.
    const bool ok = m_sink ? m_cells.reserve(kFirstCells, kPieceCells) &&
                                 m_chars.reserve(kFirstChars, kPieceChars + kLongestText)
                           : m_cells.reserve(kFirstCells, std::size_t(kMaxCells)) &&
                                 (m_inString || m_chars.reserve(kFirstChars, std::size_t(kMaxTextChars)));
    if (ok)
        return true;
    m_cells = LargeArray<Cell>();
    m_error = QStringLiteral("The sheet holds more cells than can be read");
    return false;
}

bool SheetBuilder::placeWithRoom(const Cell& cell)
{
    if (!makeRoom() || !m_cells.push_back(cell)) {
        m_error = QStringLiteral("The sheet holds more cells than can be read");
        return false;
    }
    if (m_sink && (m_cells.size() >= kPieceCells || textSize() >= kPieceChars))
        return handOver();
    return true;
}

bool SheetBuilder::handOver()
{
    auto piece = [this](PieceKind kind, const void* items, std::size_t count, std::size_t size) {
        const PieceHead head{kind, std::uint32_t(count)};
        return m_sink->write(&head, sizeof head) && m_sink->write(items, count * size);
    };
    if (m_chars.size() > 0) {
        if (!piece(kText, m_chars.data(), m_chars.size(), sizeof(char16_t)))
            return handOverFailed();
        m_handedChars += m_chars.size();
    }
    if (!m_cells.empty()) {
        if (!piece(kCells, m_cells.data(), m_cells.size(), sizeof(Cell)))
            return handOverFailed();
        m_handedCells += m_cells.size();
    }
    m_chars.clear();
    m_cells.clear();
    return true;
}

bool SheetBuilder::handOverFailed()
{
    m_error = QStringLiteral("The sheet's cells cannot be handed over");
    return false;
}

void SheetBuilder::startWith(QString&& text)
{
    // The kept texts' offsets count from the start of the builder's text.
    Q_ASSERT(m_cells.empty() && textSize() == 0 && !m_sink);
    if (m_cells.empty() && textSize() == 0 && !m_sink) {
        m_text = std::move(text);
        m_inString = true;
        m_chars = LargeArray<char16_t>();
    }
}

QChar* SheetBuilder::textRoomSlow(std::size_t count, Kept& kept)
{
    kept = Kept();
    if (textSoFar() + count > std::uint64_t(kMaxTextChars)) {
        m_error = QStringLiteral("The sheet holds more cells than can be read");
        return nullptr;
    }
    if (!makeRoom())
        return nullptr;
    // A piece handed over keeps each text whole.
    if (m_sink && count > kPieceChars + kLongestText - m_chars.size() && !handOver())
        return nullptr;
    kept = Kept{std::uint32_t(textSoFar()), std::uint32_t(count)};
    if (m_inString) {
        const qsizetype at = m_text.size();
        m_text.resize(at + qsizetype(count));
        return m_text.data() + at;
    }
    char16_t* at = m_chars.grow(count);
    if (!at) {
        kept = Kept();
        m_error = QStringLiteral("The sheet holds more cells than can be read");
    }
    return reinterpret_cast<QChar*>(at);
}

bool SheetBuilder::add(int row, int column, QStringView text, Kept* kept)
{
    if (kept)
        *kept = Kept();
    if (!inSheet(row, column))
        return false;
    if (text.isEmpty())
        return true;
    if (!fits(text.size()))
        return false;
    Kept where;
    QChar* room = textRoom(std::size_t(text.size()), where);
    if (!room)
        return false;
    std::memcpy(room, text.data(), std::size_t(text.size()) * sizeof(QChar));
    if (kept)
        *kept = where;
    return place(row, column, where.offset, where.length);
}

bool SheetBuilder::addKeptAny(int row, int column, Kept kept)
{
    if (!inSheet(row, column))
        return false;
    if (kept.length == 0)
        return true;
    if (kept.offset > textSoFar() || kept.length > textSoFar() - kept.offset) {
        m_error = QStringLiteral("A cell refers to a text the sheet does not keep");
        return false;
    }
    if (!fits(qsizetype(kept.length)))
        return false;
    return place(row, column, kept.offset, kept.length);
}

void SheetBuilder::handTo(ByteSink& sink)
{
    Q_ASSERT(cellCount() == 0 && textSoFar() == 0 && !m_inString);
    m_sink = &sink;
    m_cells = LargeArray<Cell>();
    m_chars = LargeArray<char16_t>();
}

bool SheetBuilder::finish()
{
    const PieceHead end{kEnd, 0};
    return m_sink && handOver() && (m_sink->write(&end, sizeof end) || handOverFailed());
}

bool SheetBuilder::refuse(const QString& why)
{
    const QByteArray reason = why.toUtf8().left(kMaxReasonBytes);
    const PieceHead head{kRefusal, std::uint32_t(reason.size())};
    return m_sink && m_sink->write(&head, sizeof head) && m_sink->write(reason.constData(), std::size_t(reason.size()));
}

void SheetBuilder::build(WorkbookReader::Table& table)
{
    table = WorkbookReader::Table();
    Cell* const cells = m_cells.data();
    std::size_t count = m_cells.size();
    if (!m_sorted) {
        std::stable_sort(cells, cells + count, [](const Cell& a, const Cell& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        // A cell given twice keeps the value given last.
        std::size_t out = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (out > 0 && cells[out - 1].row == cells[i].row && cells[out - 1].column == cells[i].column)
                cells[out - 1] = cells[i];
            else
                cells[out++] = cells[i];
        }
        count = out;
        m_cells.truncate(count);
    }
    if (count == 0) {
        *this = SheetBuilder();
        return;
    }

    const std::uint32_t headerRow = cells[0].row;
    const std::uint32_t lastRow = cells[count - 1].row;
    table.headerRow = int(headerRow);
    // Cells looked at as they came, in order, have their rows noted already.
    const bool indexed = m_sorted && m_indexed == count;
    std::uint32_t width = indexed ? m_width : 0;
    for (std::size_t i = 0; i < count && !indexed; ++i)
        width = std::max(width, cells[i].column + 1);

    // The header row's texts name their columns; the others take their place's name.
    const QChar* text = textData();
    std::size_t at = 0;
    table.columns.reserve(qsizetype(width));
    for (std::uint32_t c = 0; c < width; ++c) {
        if (at < count && cells[at].row == headerRow && cells[at].column == c) {
            table.columns << QString(text + cells[at].offset, qsizetype(cells[at].length));
            ++at;
        } else {
            table.columns << QStringLiteral("F%1").arg(c + 1);
        }
    }

    // The rows take the cells and their text over as they are: the header's
    // cells stay in front, outside every row.
    WorkbookReader::Rows& rows = table.rows;
    rows.m_width = int(width);
    if (indexed) {
        rows.m_start = std::move(m_rowStart);
        at = count;
    } else {
        rows.m_start.reserve(std::size_t(lastRow - headerRow) + 1);
        for (std::uint32_t r = headerRow + 1; r <= lastRow; ++r) {
            rows.m_start.push_back(std::uint32_t(at));
            while (at < count && cells[at].row == r)
                ++at;
        }
    }
    if (lastRow > headerRow)
        rows.m_start.push_back(std::uint32_t(at));
    // Room reserved and never taken is given back.
    auto storage = std::make_shared<Storage>();
    m_cells.shrink();
    m_chars.shrink();
    storage->cells = std::move(m_cells);
    storage->chars = std::move(m_chars);
    storage->text = std::move(m_text);
    rows.m_cells = storage->cells.data();
    rows.m_text = m_inString ? storage->text.constData() : reinterpret_cast<const QChar*>(storage->chars.data());
    rows.m_storage = std::move(storage);
    *this = SheetBuilder();
}

bool SheetBuilder::writeTo(ByteSink& sink) const
{
    Q_ASSERT(!m_sink);
    const auto chars = std::uint32_t(textSize());
    const PieceHead text{kText, chars};
    const PieceHead cells{kCells, std::uint32_t(m_cells.size())};
    const PieceHead end{kEnd, 0};
    return sink.write(&text, sizeof text) && sink.write(textData(), std::size_t(chars) * sizeof(QChar)) &&
           sink.write(&cells, sizeof cells) && sink.write(m_cells.data(), m_cells.size() * sizeof(Cell)) &&
           sink.write(&end, sizeof end);
}

// The cells of a piece, from the first new one on, held to the sheet as they
// come, while the other side reads on: their rows and columns within a sheet,
// their text's length within a cell's, and where the text they hold ends,
// which the text handed over by the end must reach. While they come in order,
// where each row begins is noted for the table.
bool SheetBuilder::looked(std::size_t from)
{
    // What is noted is held in locals through the cells, where the compiler
    // keeps it in registers, and noted once they are looked at.
    const Cell* cells = m_cells.data();
    const std::size_t count = m_cells.size();
    std::uint64_t textNeeded = m_textNeeded;
    std::uint32_t width = m_width;
    bool sorted = m_sorted;
    std::uint64_t lastPlace = m_lastPlace;
    std::uint32_t indexRow = m_indexRow;
    for (std::size_t i = from; i < count; ++i) {
        const Cell& c = cells[i];
        if (c.row >= std::uint32_t(kMaxRows) || c.column >= std::uint32_t(kMaxColumns) || c.length == 0 ||
            c.length > std::uint32_t(kMaxCellChars))
            return false;
        textNeeded = std::max(textNeeded, std::uint64_t(c.offset) + c.length);
        width = std::max(width, c.column + 1);
        const std::uint64_t here = (std::uint64_t(c.row) << 32 | c.column) + 1;
        sorted = sorted && here > lastPlace;
        lastPlace = here;
        if (!sorted)
            continue;
        if (i == 0)
            indexRow = c.row;
        for (; indexRow < c.row; ++indexRow)
            m_rowStart.push_back(std::uint32_t(i));
    }
    m_textNeeded = textNeeded;
    m_width = width;
    m_sorted = sorted;
    m_lastPlace = lastPlace;
    m_indexRow = indexRow;
    m_indexed = count;
    return true;
}

bool SheetBuilder::readFrom(ByteSource& source)
{
    *this = SheetBuilder();
    auto fail = [this](const QString& why) {
        *this = SheetBuilder();
        m_error = why;
        return false;
    };
    const QString damaged = QStringLiteral("The sheet's cells are damaged");
    const QString tooMany = QStringLiteral("The sheet holds more cells than can be read");
    // The items of a piece, a part at a time into room taken as they come, each
    // part looked at once it is here: what the other side claims sizes nothing.
    auto items = [&](auto& into, std::size_t count, std::size_t part, const auto& look) {
        for (std::size_t left = count; left > 0;) {
            const std::size_t n = std::min(left, part);
            auto* at = into.grow(n);
            if (!at)
                return fail(tooMany);
            into.prepare(std::size_t(at - into.data()), n);
            if (!source.read(at, n * sizeof(*at)))
                return fail(QString());
            if (!look(std::size_t(at - into.data())))
                return fail(damaged);
            left -= n;
        }
        return true;
    };
    if (!makeRoom())
        return fail(tooMany);
    for (;;) {
        PieceHead head;
        if (!source.read(&head, sizeof head))
            return fail(QString());
        switch (head.kind) {
        case kCells:
            if (head.count > std::uint64_t(kMaxCells) - m_cells.size())
                return fail(tooMany);
            if (!items(m_cells, head.count, kPieceCells, [this](std::size_t from) { return looked(from); }))
                return false;
            break;
        case kText:
            if (head.count > std::uint64_t(kMaxTextChars) - m_chars.size())
                return fail(tooMany);
            if (!items(m_chars, head.count, kPieceChars, [](std::size_t) { return true; }))
                return false;
            break;
        case kRefusal: {
            if (head.count > kMaxReasonBytes)
                return fail(damaged);
            QByteArray why(qsizetype(head.count), Qt::Uninitialized);
            if (!source.read(why.data(), head.count))
                return fail(QString());
            fail(QString::fromUtf8(why));
            m_refused = true;
            return false;
        }
        case kEnd:
            // Every cell's text within the text handed over.
            if (head.count != 0 || m_textNeeded > m_chars.size())
                return fail(damaged);
            return true;
        default:
            return fail(damaged);
        }
    }
}

} // namespace workbook

} // namespace platform
