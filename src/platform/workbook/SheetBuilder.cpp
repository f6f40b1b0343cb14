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

bool SheetBuilder::inSheet(int row, int column)
{
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns) {
        m_error = QStringLiteral("A cell lies beyond the last row or column a sheet can hold");
        return false;
    }
    return true;
}

bool SheetBuilder::fits(QStringView text)
{
    if (text.size() > kMaxCellChars) {
        m_error = QStringLiteral("A cell holds more text than a cell can");
        return false;
    }
    if (std::int64_t(m_cells.size()) >= kMaxCells) {
        m_error = QStringLiteral("The sheet holds more cells than can be read");
        return false;
    }
    return true;
}

void SheetBuilder::place(int row, int column, std::uint32_t offset, std::uint32_t length)
{
    const Cell cell{std::uint32_t(row), std::uint32_t(column), offset, length};
    if (!m_cells.empty()) {
        const Cell& last = m_cells.back();
        if (cell.row < last.row || (cell.row == last.row && cell.column <= last.column))
            m_sorted = false;
    }
    m_cells.push_back(cell);
}

void SheetBuilder::startWith(QString&& text)
{
    // The kept texts' offsets count from the start of the builder's text.
    Q_ASSERT(m_cells.empty() && m_text.isEmpty());
    if (m_cells.empty() && m_text.isEmpty())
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
    if (!fits(text))
        return false;
    if (m_text.size() + text.size() > kMaxTextChars) {
        m_error = QStringLiteral("The sheet holds more cells than can be read");
        return false;
    }
    const auto offset = std::uint32_t(m_text.size());
    m_text.append(text);
    place(row, column, offset, std::uint32_t(text.size()));
    if (kept)
        *kept = Kept{offset, std::uint32_t(text.size())};
    return true;
}

bool SheetBuilder::addKept(int row, int column, Kept kept)
{
    if (!inSheet(row, column))
        return false;
    if (kept.length == 0)
        return true;
    if (kept.offset > std::uint64_t(m_text.size()) || kept.length > m_text.size() - kept.offset) {
        m_error = QStringLiteral("A cell refers to a text the sheet does not keep");
        return false;
    }
    if (!fits(QStringView(m_text).mid(kept.offset, kept.length)))
        return false;
    place(row, column, kept.offset, kept.length);
    return true;
}

bool SheetBuilder::addShared(int row, int column, std::uint32_t item, QStringView text)
{
    if (!inSheet(row, column))
        return false;
    if (text.isEmpty())
        return true;
    if (!fits(text))
        return false;
    if (item < m_shared.size() && m_shared[item].length != 0) {
        place(row, column, m_shared[item].offset, m_shared[item].length);
        return true;
    }
    Kept kept;
    if (!add(row, column, text, &kept))
        return false;
    if (item >= m_shared.size())
        m_shared.resize(std::size_t(item) + 1);
    m_shared[item] = kept;
    return true;
}

QStringView SheetBuilder::shared(std::uint32_t item) const
{
    if (item >= m_shared.size())
        return {};
    return QStringView(m_text).mid(m_shared[item].offset, m_shared[item].length);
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
    const std::uint64_t head[2] = {std::uint64_t(m_cells.size()), std::uint64_t(m_text.size())};
    return sink.write(head, sizeof head) && sink.write(m_cells.data(), m_cells.size() * sizeof(Cell)) &&
           sink.write(m_text.constData(), std::size_t(m_text.size()) * sizeof(QChar));
}

bool SheetBuilder::readFrom(ByteSource& source)
{
    *this = SheetBuilder();
    std::uint64_t head[2] = {0, 0};
    if (!source.read(head, sizeof head))
        return false;
    // Claims checked before anything is sized by them.
    if (head[0] > std::uint64_t(kMaxCells) || head[1] > std::uint64_t(kMaxTextChars)) {
        m_error = QStringLiteral("The sheet holds more cells than can be read");
        return false;
    }
    m_cells.reserve(std::size_t(head[0]));
    preferLargePages(m_cells.data(), m_cells.capacity() * sizeof(Cell));
    m_cells.resize(std::size_t(head[0]));
    m_text = QString(qsizetype(head[1]), Qt::Uninitialized);
    preferLargePages(m_text.data(), std::size_t(m_text.size()) * sizeof(QChar));
    if (!source.read(m_cells.data(), m_cells.size() * sizeof(Cell)) ||
        !source.read(m_text.data(), std::size_t(m_text.size()) * sizeof(QChar))) {
        *this = SheetBuilder();
        return false;
    }
    const std::uint64_t chars = head[1];
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const Cell& c = m_cells[i];
        if (c.row >= std::uint32_t(kMaxRows) || c.column >= std::uint32_t(kMaxColumns) || c.length == 0 ||
            c.length > std::uint32_t(kMaxCellChars) || c.offset > chars || c.length > chars - c.offset) {
            *this = SheetBuilder();
            m_error = QStringLiteral("The sheet's cells are damaged");
            return false;
        }
        if (i > 0) {
            const Cell& last = m_cells[i - 1];
            if (c.row < last.row || (c.row == last.row && c.column <= last.column))
                m_sorted = false;
        }
    }
    return true;
}

} // namespace workbook

} // namespace platform
