#include "platform/workbook/SheetBuilder.h"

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

QStringList WorkbookReader::Rows::Row::toList() const
{
    QStringList out;
    out.reserve(size());
    for (int c = 0; c < size(); ++c)
        out << at(c);
    return out;
}

namespace workbook {

bool SheetBuilder::add(int row, int column, QStringView text)
{
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns) {
        m_error = QStringLiteral("A cell lies beyond the last row or column a sheet can hold");
        return false;
    }
    if (text.isEmpty())
        return true;
    if (text.size() > kMaxCellChars) {
        m_error = QStringLiteral("A cell holds more text than a cell can");
        return false;
    }
    if (std::int64_t(m_cells.size()) >= kMaxCells || m_text.size() + text.size() > kMaxTextChars) {
        m_error = QStringLiteral("The sheet holds more cells than can be read");
        return false;
    }
    const Cell cell{std::uint32_t(row), std::uint32_t(column), std::uint32_t(m_text.size()),
                    std::uint32_t(text.size())};
    if (!m_cells.empty()) {
        const Cell& last = m_cells.back();
        if (cell.row < last.row || (cell.row == last.row && cell.column <= last.column))
            m_sorted = false;
    }
    m_cells.push_back(cell);
    m_text.append(text);
    return true;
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
    std::uint32_t width = 0;
    for (const Cell& c : m_cells)
        width = std::max(width, c.column + 1);

    // The header row's texts name their columns; the others take their place's name.
    auto cell = m_cells.cbegin();
    table.columns.reserve(qsizetype(width));
    for (std::uint32_t c = 0; c < width; ++c) {
        if (cell != m_cells.cend() && cell->row == headerRow && cell->column == c) {
            table.columns << m_text.mid(cell->offset, cell->length);
            ++cell;
        } else {
            table.columns << QStringLiteral("F%1").arg(c + 1);
        }
    }

    WorkbookReader::Rows& rows = table.rows;
    rows.m_width = int(width);
    rows.m_start.reserve(std::size_t(lastRow - headerRow) + 1);
    rows.m_cells.reserve(std::size_t(m_cells.cend() - cell));
    // The header's texts stay in the buffer: the cells keep their offsets.
    rows.m_text = std::move(m_text);
    for (std::uint32_t r = headerRow + 1; r <= lastRow; ++r) {
        rows.m_start.push_back(std::uint32_t(rows.m_cells.size()));
        for (; cell != m_cells.cend() && cell->row == r; ++cell)
            rows.m_cells.push_back({cell->column, cell->offset, cell->length});
    }
    if (lastRow > headerRow)
        rows.m_start.push_back(std::uint32_t(rows.m_cells.size()));
    *this = SheetBuilder();
}

namespace {

template <typename T> void put(QByteArray& out, T value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T> bool take(const QByteArray& in, qsizetype& at, T& value)
{
    if (at < 0 || in.size() - at < qsizetype(sizeof value))
        return false;
    std::memcpy(&value, in.constData() + at, sizeof value);
    at += qsizetype(sizeof value);
    return true;
}

} // namespace

QByteArray SheetBuilder::serialize() const
{
    QByteArray out;
    out.reserve(qsizetype(16 + m_cells.size() * sizeof(Cell)) + m_text.size() * 2);
    put(out, std::uint64_t(m_cells.size()));
    for (const Cell& c : m_cells) {
        put(out, c.row);
        put(out, c.column);
        put(out, c.length);
        out.append(reinterpret_cast<const char*>(m_text.constData() + c.offset), qsizetype(c.length) * 2);
    }
    return out;
}

bool SheetBuilder::deserialize(const QByteArray& data)
{
    *this = SheetBuilder();
    qsizetype at = 0;
    std::uint64_t count = 0;
    if (!take(data, at, count))
        return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint32_t row, column, length;
        if (!take(data, at, row) || !take(data, at, column) || !take(data, at, length) ||
            length > std::uint32_t(kMaxCellChars) || data.size() - at < qsizetype(length) * 2)
            return false;
        QString text(qsizetype(length), Qt::Uninitialized);
        std::memcpy(text.data(), data.constData() + at, std::size_t(length) * 2);
        at += qsizetype(length) * 2;
        if (row > std::uint32_t(kMaxRows) || column > std::uint32_t(kMaxColumns) || !add(int(row), int(column), text))
            return false;
    }
    return at == data.size();
}

} // namespace workbook

} // namespace platform
