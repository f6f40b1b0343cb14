#include "platform/db/TextBlock.h"

namespace db {

std::size_t TextBlock::append(QStringView text)
{
    m_places.push_back(Place{m_text.size(), text.size()});
    m_text.append(text);
    return m_places.size() - 1;
}

std::size_t TextBlock::append(const RowCursor& row, int column)
{
    const qsizetype start = m_text.size();
    row.appendText(column, m_text);
    m_places.push_back(Place{start, m_text.size() - start});
    return m_places.size() - 1;
}

std::size_t TextBlock::appendTrimmed(const RowCursor& row, int column)
{
    qsizetype start = m_text.size();
    row.appendText(column, m_text);
    qsizetype end = m_text.size();
    while (start < end && m_text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && m_text.at(end - 1) == QLatin1Char(' '))
        --end;
    // The blanks at the end are given back; those at the start stay, unused.
    m_text.truncate(end);
    m_places.push_back(Place{start, end - start});
    return m_places.size() - 1;
}

void TextBlock::clear()
{
    m_text.clear();
    m_places.clear();
}

} // namespace db
