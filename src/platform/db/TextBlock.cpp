#include "platform/db/TextBlock.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

namespace db {

namespace {

// The blanks at either end left out; nothing else counts as a blank.
template <typename Char> void trimBlanks(const Char*& begin, const Char*& end)
{
    while (begin < end && *begin == u' ')
        ++begin;
    while (end > begin && *(end - 1) == u' ')
        --end;
}

} // namespace

TextBlock::TextBlock(TextBlock&& other) noexcept
    : m_text(std::move(other.m_text)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)), m_places(std::exchange(other.m_places, {}))
{
}

TextBlock& TextBlock::operator=(TextBlock&& other) noexcept
{
    if (this != &other) {
        m_text = std::move(other.m_text);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_places = std::exchange(other.m_places, {});
    }
    return *this;
}

void TextBlock::grow(std::size_t n)
{
    const std::size_t capacity = std::max({m_size + n, m_capacity * 2, std::size_t(1024)});
    auto* grown = static_cast<char16_t*>(std::realloc(m_text.get(), capacity * sizeof(char16_t)));
    if (!grown)
        throw std::bad_alloc();
    (void)m_text.release();
    m_text.reset(grown);
    m_capacity = capacity;
}

char16_t* TextBlock::room(std::size_t n)
{
    if (m_size + n > m_capacity)
        grow(n);
    return m_text.get() + m_size;
}

void TextBlock::reserve(std::size_t texts, std::size_t characters)
{
    m_places.reserve(m_places.size() + texts);
    room(characters);
}

TextBlock::Place TextBlock::put(QStringView text)
{
    const std::size_t n = std::size_t(text.size());
    const char16_t* from = text.utf16();
    if (m_size + n > m_capacity) {
        // A view of one of the block's own texts would point into the buffer that growing
        // frees: it is found again by its place.
        const char16_t* const begin = m_text.get();
        const bool own = begin && n > 0 && std::less_equal<>()(begin, from) && std::less<>()(from, begin + m_size);
        const std::size_t at = own ? std::size_t(from - begin) : 0;
        grow(n);
        if (own)
            from = m_text.get() + at;
    }
    if (n > 0) // an empty view and an empty block may both have no buffer at all
        std::memcpy(m_text.get() + m_size, from, n * sizeof(char16_t));
    const Place place{m_size, n};
    m_size += n;
    return place;
}

TextBlock::Place TextBlock::putColumn(const RowCursor& row, int column, bool trim)
{
    QByteArrayView bytes;
    if (!row.utf8(column, bytes)) {
        const QString text = row.text(column);
        const auto* begin = reinterpret_cast<const char16_t*>(text.utf16());
        const auto* end = begin + text.size();
        if (trim)
            trimBlanks(begin, end);
        return put(QStringView(begin, end));
    }
    // A blank is one byte in UTF-8 and never part of another character: the bytes are trimmed as they come.
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    if (trim)
        trimBlanks(begin, end);
    // Most values are ASCII: each byte is one character, widened straight into the
    // block; a value with any other byte is decoded as QString::fromUtf8 decodes it.
    const std::size_t n = std::size_t(end - begin);
    const auto* __restrict in = reinterpret_cast<const unsigned char*>(begin);
    char16_t* __restrict out = room(n);
    unsigned char high = 0;
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = in[i];
        high |= in[i];
    }
    if (high & 0x80)
        return put(QString::fromUtf8(begin, qsizetype(n)));
    const Place place{m_size, n};
    m_size += n;
    return place;
}

std::size_t TextBlock::append(QStringView text)
{
    m_places.push_back(put(text));
    return m_places.size() - 1;
}

std::size_t TextBlock::appendColumn(const RowCursor& row, int column, bool trim)
{
    m_places.push_back(putColumn(row, column, trim));
    return m_places.size() - 1;
}

void TextBlock::replace(std::size_t i, QStringView text)
{
    m_places[i] = put(text);
}

void TextBlock::replaceTrimmed(std::size_t i, const RowCursor& row, int column)
{
    m_places[i] = putColumn(row, column, true);
}

void TextBlock::assign(const TextBlock& other)
{
    if (this == &other)
        return;
    m_size = 0;
    m_places = other.m_places;
    if (other.m_size > 0)
        std::memcpy(room(other.m_size), other.m_text.get(), other.m_size * sizeof(char16_t));
    m_size = other.m_size;
}

void TextBlock::clear()
{
    m_text.reset();
    m_size = 0;
    m_capacity = 0;
    m_places.clear();
    m_places.shrink_to_fit();
}

void TextBlock::clearKeepingRoom()
{
    m_size = 0;
    m_places.clear();
}

} // namespace db
