#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace db {

// Many short texts one after another in one buffer, each found by its number: a
// list of tens of thousands of rows holds its texts without an allocation for each.
class TextBlock
{
public:
    // Each adds one text at the end and returns its number.
    std::size_t append(QStringView text);
    // The column's text in the row being read; empty for NULL.
    std::size_t append(const RowCursor& row, int column);
    // The column's text in the row being read, without the blanks at either end; empty for NULL.
    std::size_t appendTrimmed(const RowCursor& row, int column);

    std::size_t size() const { return m_places.size(); }
    bool empty() const { return m_places.empty(); }
    // Valid until the block changes.
    QStringView view(std::size_t i) const
    {
        const Place& p = m_places[i];
        return QStringView(m_text).mid(p.start, p.length);
    }
    QString at(std::size_t i) const { return view(i).toString(); }
    void clear();

private:
    struct Place
    {
        qsizetype start;
        qsizetype length;
    };
    QString m_text;
    std::vector<Place> m_places;
};

} // namespace db
