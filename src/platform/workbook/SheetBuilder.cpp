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
    const auto first = m_cells.begin() + m_start[row];
    const auto last = m_cells.begin() + m_start[row + 1];
    const auto it = std::lower_bound(first, last, std::uint32_t(column),
                                     [](const Cell& cell, std::uint32_t c) { return cell.column < c; });
    if (it == last || it->column != std::uint32_t(column))
        return {};
    return QStringView(m_text).mid(it->offset, it->length);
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
    return QStringView(m_text).mid(c.offset, c.length);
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
// many items follow it.
enum PieceKind : std::uint32_t { kRoom = 1, kCells = 2, kText = 3, kEnd = 4, kRefusal = 5 };
struct PieceHead
{
    std::uint32_t kind = 0;
    std::uint32_t count = 0;
};
// A piece handed over as the cells come: small enough to stay in the cache.
constexpr std::size_t kPieceCells = 16384;
constexpr qsizetype kPieceChars = 131072;
constexpr std::uint32_t kMaxReasonBytes = 4096;

} // namespace

bool SheetBuilder::inSheet(int row, int column)
{
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns) {
        m_error = QStringLiteral("A cell lies beyond the last row or column a sheet can hold");
        return false;
    }
    return true;
}

bool SheetBuilder::fits(qsizetype length)
{
    if (length > kMaxCellChars) {
        m_error = QStringLiteral("A cell holds more text than a cell can");
        return false;
    }
    if (cellCount() >= kMaxCells) {
        m_error = QStringLiteral("The sheet holds more cells than can be read");
        return false;
    }
    return true;
}

bool SheetBuilder::place(int row, int column, std::uint32_t offset, std::uint32_t length)
{
    const Cell cell{std::uint32_t(row), std::uint32_t(column), offset, length};
    if (cellCount() > 0 && (cell.row < m_lastRow || (cell.row == m_lastRow && cell.column <= m_lastColumn)))
        m_sorted = false;
    m_lastRow = cell.row;
    m_lastColumn = cell.column;
    m_cells.push_back(cell);
    if (m_sink && (m_cells.size() >= kPieceCells || m_text.size() >= kPieceChars))
        return handOver();
    return true;
}

bool SheetBuilder::handOver()
{
    auto piece = [this](PieceKind kind, const void* items, std::size_t count, std::size_t size) {
        const PieceHead head{kind, std::uint32_t(count)};
        return m_sink->write(&head, sizeof head) && m_sink->write(items, count * size);
    };
    if (!m_text.isEmpty()) {
        if (!piece(kText, m_text.constData(), std::size_t(m_text.size()), sizeof(QChar)))
            return handOverFailed();
        m_handedChars += std::uint64_t(m_text.size());
        m_text.resize(0);
    }
    if (!m_cells.empty()) {
        if (!piece(kCells, m_cells.data(), m_cells.size(), sizeof(Cell)))
            return handOverFailed();
        m_handedCells += m_cells.size();
        m_cells.clear();
    }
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
    Q_ASSERT(m_cells.empty() && m_text.isEmpty() && !m_sink);
    if (m_cells.empty() && m_text.isEmpty() && !m_sink)
        m_text = std::move(text);
}

void SheetBuilder::reserve(std::int64_t cells, std::int64_t chars, std::int64_t sharedStrings)
{
    if (sharedStrings > 0 && std::size_t(sharedStrings) > m_shared.capacity()) {
        m_shared.reserve(std::size_t(std::min<std::int64_t>(sharedStrings, kMaxSharedStrings)));
        preferLargePages(m_shared.data(), m_shared.capacity() * sizeof(Kept));
    }
    cells = std::clamp<std::int64_t>(cells, 0, kMaxCells);
    chars = std::clamp<std::int64_t>(chars, 0, kMaxTextChars);
    if (m_sink) {
        // The other side makes the room; here a piece at a time is room enough.
        if (!m_roomTold && cellCount() == 0 && textSoFar() == 0) {
            m_roomTold = true;
            const PieceHead head{kRoom, 0};
            const std::uint64_t room[2] = {std::uint64_t(cells), std::uint64_t(chars)};
            if (!m_sink->write(&head, sizeof head) || !m_sink->write(room, sizeof room))
                handOverFailed();
        }
        m_cells.reserve(std::min<std::size_t>(std::size_t(cells), kPieceCells));
        m_text.reserve(std::min<qsizetype>(qsizetype(chars), kPieceChars + kMaxCellChars));
        return;
    }
    if (std::size_t(cells) > m_cells.capacity()) {
        m_cells.reserve(std::size_t(cells));
        preferLargePages(m_cells.data(), m_cells.capacity() * sizeof(Cell));
    }
    if (chars > m_text.capacity()) {
        m_text.reserve(qsizetype(chars));
        preferLargePages(m_text.data(), std::size_t(m_text.capacity()) * sizeof(QChar));
    }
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
    if (textSoFar() + std::uint64_t(text.size()) > std::uint64_t(kMaxTextChars)) {
        m_error = QStringLiteral("The sheet holds more cells than can be read");
        return false;
    }
    const auto offset = std::uint32_t(textSoFar());
    m_text.append(text);
    if (kept)
        *kept = Kept{offset, std::uint32_t(text.size())};
    return place(row, column, offset, std::uint32_t(text.size()));
}

bool SheetBuilder::addKept(int row, int column, Kept kept)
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

bool SheetBuilder::addShared(int row, int column, std::uint32_t item, QStringView text)
{
    if (!inSheet(row, column))
        return false;
    if (keepsShared(item)) {
        const Kept kept = m_shared[item];
        return fits(qsizetype(kept.length)) && place(row, column, kept.offset, kept.length);
    }
    if (text.isEmpty())
        return true;
    Kept kept;
    if (!add(row, column, text, &kept))
        return false;
    if (item >= m_shared.size())
        m_shared.resize(std::size_t(item) + 1);
    m_shared[item] = kept;
    return true;
}

void SheetBuilder::handTo(ByteSink& sink)
{
    Q_ASSERT(cellCount() == 0 && textSoFar() == 0);
    m_sink = &sink;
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
    if (!m_sorted) {
        std::stable_sort(m_cells.begin(), m_cells.end(), [](const Cell& a, const Cell& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        // A cell given twice keeps the value given last.
        auto out = m_cells.begin();
        for (auto it = m_cells.begin(); it != m_cells.end(); ++it) {
            if (out != m_cells.begin() && (out - 1)->row == it->row && (out - 1)->column == it->column)
                *(out - 1) = *it;
            else
                *out++ = *it;
        }
        m_cells.erase(out, m_cells.end());
    }
    if (m_cells.empty()) {
        *this = SheetBuilder();
        return;
    }

    const std::uint32_t headerRow = m_cells.front().row;
    const std::uint32_t lastRow = m_cells.back().row;
    table.headerRow = int(headerRow);
    std::uint32_t width = 0;
    for (const Cell& c : m_cells)
        width = std::max(width, c.column + 1);

    // The header row's texts name their columns; the others take their place's name.
    std::size_t at = 0;
    table.columns.reserve(qsizetype(width));
    for (std::uint32_t c = 0; c < width; ++c) {
        if (at < m_cells.size() && m_cells[at].row == headerRow && m_cells[at].column == c) {
            table.columns << m_text.mid(m_cells[at].offset, m_cells[at].length);
            ++at;
        } else {
            table.columns << QStringLiteral("F%1").arg(c + 1);
        }
    }

    // The rows take the cells and their text over as they are: the header's
    // cells stay in front, outside every row.
    WorkbookReader::Rows& rows = table.rows;
    rows.m_width = int(width);
    rows.m_start.reserve(std::size_t(lastRow - headerRow) + 1);
    for (std::uint32_t r = headerRow + 1; r <= lastRow; ++r) {
        rows.m_start.push_back(std::uint32_t(at));
        while (at < m_cells.size() && m_cells[at].row == r)
            ++at;
    }
    if (lastRow > headerRow)
        rows.m_start.push_back(std::uint32_t(at));
    rows.m_cells = std::move(m_cells);
    rows.m_text = std::move(m_text);
    *this = SheetBuilder();
}

bool SheetBuilder::writeTo(ByteSink& sink) const
{
    Q_ASSERT(!m_sink);
    const PieceHead room{kRoom, 0};
    const std::uint64_t sizes[2] = {std::uint64_t(m_cells.size()), std::uint64_t(m_text.size())};
    const PieceHead text{kText, std::uint32_t(m_text.size())};
    const PieceHead cells{kCells, std::uint32_t(m_cells.size())};
    const PieceHead end{kEnd, 0};
    return sink.write(&room, sizeof room) && sink.write(sizes, sizeof sizes) && sink.write(&text, sizeof text) &&
           sink.write(m_text.constData(), std::size_t(m_text.size()) * sizeof(QChar)) &&
           sink.write(&cells, sizeof cells) && sink.write(m_cells.data(), m_cells.size() * sizeof(Cell)) &&
           sink.write(&end, sizeof end);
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
    for (;;) {
        PieceHead head;
        if (!source.read(&head, sizeof head))
            return fail(QString());
        switch (head.kind) {
        case kRoom: {
            // A claim: room is made for what it says within the bounds, and only
            // the pages the cells fill are taken.
            std::uint64_t room[2] = {0, 0};
            if (head.count != 0 || !source.read(room, sizeof room))
                return fail(damaged);
            if (m_cells.empty() && m_text.isEmpty()) {
                m_cells.reserve(std::size_t(std::min<std::uint64_t>(room[0], kMaxCells)));
                preferLargePages(m_cells.data(), m_cells.capacity() * sizeof(Cell));
                m_text.reserve(qsizetype(std::min<std::uint64_t>(room[1], kMaxTextChars)));
                preferLargePages(m_text.data(), std::size_t(m_text.capacity()) * sizeof(QChar));
            }
            break;
        }
        case kCells: {
            // Claims checked before anything is sized by them.
            if (std::uint64_t(m_cells.size()) + head.count > std::uint64_t(kMaxCells))
                return fail(tooMany);
            const std::size_t at = m_cells.size();
            m_cells.resize(at + head.count);
            if (!source.read(m_cells.data() + at, std::size_t(head.count) * sizeof(Cell)))
                return fail(QString());
            break;
        }
        case kText: {
            if (std::uint64_t(m_text.size()) + head.count > std::uint64_t(kMaxTextChars))
                return fail(tooMany);
            const qsizetype at = m_text.size();
            m_text.resize(at + qsizetype(head.count));
            if (!source.read(m_text.data() + at, std::size_t(head.count) * sizeof(QChar)))
                return fail(QString());
            break;
        }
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
        case kEnd: {
            if (head.count != 0)
                return fail(damaged);
            const std::uint64_t chars = std::uint64_t(m_text.size());
            for (std::size_t i = 0; i < m_cells.size(); ++i) {
                const Cell& c = m_cells[i];
                if (c.row >= std::uint32_t(kMaxRows) || c.column >= std::uint32_t(kMaxColumns) || c.length == 0 ||
                    c.length > std::uint32_t(kMaxCellChars) || c.offset > chars || c.length > chars - c.offset)
                    return fail(damaged);
                if (i > 0) {
                    const Cell& last = m_cells[i - 1];
                    if (c.row < last.row || (c.row == last.row && c.column <= last.column))
                        m_sorted = false;
                }
            }
            return true;
        }
        default:
            return fail(damaged);
        }
    }
}

} // namespace workbook

} // namespace platform
