#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringView>

#include <cstdlib>
#include <memory>
#include <vector>

namespace db {

// Many short texts one after another in one buffer, each found by its number: a
// list of tens of thousands of rows holds its texts without an allocation for each.
class TextBlock
{
public:
    TextBlock() = default;
    // A block moved from is left empty, with no memory, ready to be filled again.
    TextBlock(TextBlock&& other) noexcept;
    TextBlock& operator=(TextBlock&& other) noexcept;

    // Each adds one text at the end and returns its number. The text may be a view
    // of the block's own (view()), though growing moves them.
    std::size_t append(QStringView text);
    // The column's text in the row being read; empty for NULL.
    std::size_t append(const RowCursor& row, int column) { return appendColumn(row, column, false); }
    // The same without the blanks at either end.
    std::size_t appendTrimmed(const RowCursor& row, int column) { return appendColumn(row, column, true); }

    // Text i becomes another text (the column's without its blanks, for the second).
    // The characters it had stay in the block, unused, until the block is cleared.
    void replace(std::size_t i, QStringView text);
    void replaceTrimmed(std::size_t i, const RowCursor& row, int column);
    // The texts of another block in place of this one's, in this one's memory: a
    // block made once (fixed texts, say) starts many others.
    void assign(const TextBlock& other);

    // Room for this many more texts of this many characters in all, taken at once:
    // a block whose size is known ahead grows no more while it is filled.
    void reserve(std::size_t texts, std::size_t characters);

    std::size_t size() const { return m_places.size(); }
    bool empty() const { return m_places.empty(); }
    // Valid until the block changes.
    QStringView view(std::size_t i) const
    {
        const Place& p = m_places[i];
        return QStringView(m_text.get() + p.start, qsizetype(p.length));
    }
    QString at(std::size_t i) const { return view(i).toString(); }
    void clear();
    // Empty again, its memory kept: a block filled again and again takes no new
    // memory, and its pages are not faulted in anew each time.
    void clearKeepingRoom();

private:
    struct Place
    {
        std::size_t start;
        std::size_t length;
    };
    struct Free
    {
        void operator()(char16_t* p) const { std::free(p); }
    };
    std::size_t appendColumn(const RowCursor& row, int column, bool trim);
    // The text written at the end, with no place of its own yet.
    Place put(QStringView text);
    Place putColumn(const RowCursor& row, int column, bool trim);
    // Room for n more characters at the end; where they go.
    char16_t* room(std::size_t n);
    void grow(std::size_t n);

    // Grown as a C buffer: the characters are written once, never set first.
    std::unique_ptr<char16_t, Free> m_text;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    std::vector<Place> m_places;
};

} // namespace db
